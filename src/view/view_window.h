// The main window of obscut-view: every open SEG-Y file as a section, the channel files of a
// station together in one tab with a channel switch (ChannelPage), the picking, display and
// overlay controls and the phase list beside them, the trace under the cursor in the status
// bar.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "view/survey_section.h"

class QAction;
class QDockWidget;
class QSettings;
class QTabWidget;
class QUndoGroup;

namespace obscut {

class AutoPicking;
class ChannelPage;
class DisplayPanel;
class PhasePanel;
class SurveyPanel;
struct SurveyJob;
class StationTab;

class ViewWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ViewWindow(QWidget* parent = nullptr);

  // Opens the files and, for a channel file "<name>chN.sgy", the station's other channel
  // files beside it; files already open are shown. Problems are shown in a message box
  // unless `quiet`, and returned.
  QStringList OpenFiles(const QStringList& paths, bool quiet = false);

  // The sections open, every channel of every station in tab and channel order: how many,
  // the one shown, showing one (its tab and its channel), and each.
  StationTab* CurrentTab() const;
  void setCurrentTab(int index);
  int TabCount() const;
  StationTab* Tab(int index) const;
  // The tabs: one a station (or a file that is no station's channel).
  int StationCount() const;
  ChannelPage* Page(int index) const;
  DisplayPanel& display() { return *display_; }
  PhasePanel& phases() { return *phases_; }
  QAction* pickModeAction() const { return pickMode_; }
  QAction* redoAction() const { return redo_; }
  // The Auto-pick menu's runs and the acceptance of automatic picks.
  AutoPicking& autoPicking() const { return *autoPicking_; }

  // Takes the display and picking settings from `settings` and keeps them there as they
  // change, so that the next start shows sections the same way. The window does not own it.
  void RememberSettings(QSettings* settings);

  // Writes the current tab's view to a PNG of that size; the problem, or empty.
  QString ExportPicture(const QString& path, int width, int height);
  // Writes the current tab's picks as a tx.in; the problem, or empty. A section of the open
  // survey's jobs is written as `obscut-survey export --format txin` writes its station;
  // another at the position kept with its picks, asked for (see SetPositionAsker) when there
  // is none, and not written when none is given.
  QString ExportTxIn(const QString& path);
  // Where the tx.in of the current tab goes unless the user says otherwise: beside the
  // section, "<line>_<station>.tx.in" for a survey's section.
  QString SuggestedTxInPath() const;
  // Asks for a station's position along the profile (km) for the section `path`; nothing
  // when the user gives none. A dialog by default.
  using PositionAsker = std::function<std::optional<double>(const QString& path)>;
  void SetPositionAsker(PositionAsker asker) { askPosition_ = std::move(asker); }
  // The survey's geometry of an open section of the survey's jobs, else nothing.
  const SurveySection* SurveySectionOf(const StationTab* tab) const;
  // Reads a tx.in into the current tab; the problem, or empty.
  QString ImportTxIn(const QString& path);
  // Sets the current tab's damaged picks file aside and saves the picks it read; the message
  // when it cannot.
  QString KeepGoodPicks();
  // Shows a survey file's jobs beside the sections (see SurveyPanel); the problem, or empty.
  QString OpenSurvey(const QString& path);
  SurveyPanel* surveyPanel() const { return survey_; }

  // What converting `job` again would put at risk in this window: its sections open here with
  // picks (saved or not), as a question to the user; empty when none of them is open with
  // picks. The survey panel asks it before it runs a job that is not done.
  QString PicksAtRisk(const SurveyJob& job) const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  // The tab of the station `path` belongs to, made when there is none.
  ChannelPage* PageFor(const QString& path);
  void Show(StationTab* tab);
  // The active undo history and the title follow the section shown.
  void SectionShown();
  void ApplySettings();
  void ApplyOverlays();
  void ApplyPhases();
  void ApplyPicking();
  void SaveSettings();
  void Connect(StationTab* tab);
  void ShowProblem(const QString& text);

  QTabWidget* tabs_ = nullptr;
  DisplayPanel* display_ = nullptr;
  PhasePanel* phases_ = nullptr;
  QUndoGroup* undo_ = nullptr;
  QAction* pickMode_ = nullptr;
  QAction* redo_ = nullptr;
  QSettings* remembered_ = nullptr;
  SurveyPanel* survey_ = nullptr;
  QDockWidget* surveyDock_ = nullptr;
  AutoPicking* autoPicking_ = nullptr;
  std::shared_ptr<const Survey> openSurvey_;  // the survey shown in the panel
  // Shared with the tabs' "destroyed" handlers, which also run when the window's own members
  // are already gone (the tabs are the window's children).
  std::shared_ptr<std::map<const StationTab*, SurveySection>> surveySections_ =
      std::make_shared<std::map<const StationTab*, SurveySection>>();
  PositionAsker askPosition_;
};

}  // namespace obscut
