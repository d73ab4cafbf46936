/*
 * Opens SEG-Y files as sections, groups each station's channel files into one ChannelPage tab, and
 * passes the side panels' display, overlay, picking and phase choices to every section. OpenFiles
 * adds each file's sibling channels, opens every new file with StationTab::Open (using the open
 * survey's geometry when one of its jobs owns the file), then Connect gives it the panels' current
 * state, PageFor files it under its station's tab, and its undo stack joins the group. Tab and
 * TabCount number the sections across all pages, and every Apply slot loops over that numbering.
 * surveySections_ maps sections to survey geometry and is shared with the sections' destroyed
 * handlers.
 */
#include "view/view_window.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QInputDialog>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QUndoGroup>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "picks/tx_in.h"
#include "platform/file_error.h"
#include "platform/replacing_file.h"
#include "segy/format/channel_file_name.h"
#include "survey/job_folder.h"
#include "survey/job_record.h"
#include "survey/survey_file.h"
#include "view/auto_picking.h"
#include "view/channel_page.h"
#include "view/display_panel.h"
#include "view/phase_panel.h"
#include "view/station_tab.h"
#include "view/survey_panel.h"
#include "view/text_file.h"

namespace obscut {
namespace {

// "line1ch2.sgy" and its station's other channel files beside it, those that exist; any
// other name alone.
QStringList WithSiblingChannels(const QString& path) {
  const QFileInfo info(path);
  const auto parts = SplitChannelFileName(info.fileName().toStdString(), true);
  // A name that SplitChannelFileName does not take for a channel file opens alone.
  if (!parts) {
    return {path};
  }
  // The lower_bound search below relies on these files being ordered by channel.
  std::vector<FoundChannelFile> files = FindChannelFiles(
      info.dir().filePath(QString::fromStdString(parts->base)).toStdString(), parts->extension);
  // The file asked for keeps its place even when it is no file: its tab says why.
  const auto byChannel = [](const FoundChannelFile& a, const FoundChannelFile& b) {
    return a.channel < b.channel;
  };
  // The asked file is kept by name only, like the found files, whose names alone are used below.
  const FoundChannelFile asked{parts->channel, info.fileName().toStdString()};
  const auto at = std::lower_bound(files.begin(), files.end(), asked, byChannel);
  // The file is inserted only when no found file has its channel. For example, with ch1 and ch3 on
  // disk and ch2 asked, the list becomes ch1, ch2, ch3, so the missing ch2 still gets a tab.
  if (at == files.end() || at->channel != asked.channel) {
    files.insert(at, asked);
  }
  QStringList paths;
  for (const FoundChannelFile& file : files) {
    // Every path is rebuilt from the asked file's directory and a bare file name. Sibling paths
    // therefore share the caller's spelling of the folder, and OpenFiles matches paths by exact
    // string.
    paths << info.dir().filePath(QFileInfo(QString::fromStdString(file.path)).fileName());
  }
  return paths;
}

// "line P1, station OBS07" for a SEG-Y file in a survey's job folder (its record beside it says
// so), else empty.
QString SurveyJobOf(const QString& path) {
  // The job record is looked up in the file's folder, not beside the file name.
  const auto record = ReadJobRecord(QFileInfo(path).absolutePath().toStdString());
  if (!record) {
    return {};
  }
  // The job id is split at its first slash. For example, "P1/OBS07" gives "line P1, station
  // OBS07"; an id with no slash gives empty.
  const auto slash = record->job.find('/');
  if (slash == std::string::npos) {
    return {};
  }
  return QObject::tr("line %1, station %2")
      .arg(QString::fromStdString(record->job.substr(0, slash)),
           QString::fromStdString(record->job.substr(slash + 1)));
}

}  // namespace

ViewWindow::ViewWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(tr("obscut-view"));
  setAcceptDrops(true);
  // Every tab widget is a ChannelPage. The code below casts each one with qobject_cast and uses it
  // without a null check, so nothing else may be added here.
  tabs_ = new QTabWidget(this);
  tabs_->setTabsClosable(true);
  tabs_->setDocumentMode(true);
  setCentralWidget(tabs_);
  // Each section's undo stack joins this group. SectionShown makes the shown section's stack the
  // active one, so Undo and Redo act on it.
  undo_ = new QUndoGroup(this);

  display_ = new DisplayPanel(this);
  // Snapping and the station's position in a dock of their own, at the top: in reach
  // whatever the height of the screen.
  auto* pickingDock = new QDockWidget(tr("Picking"), this);
  pickingDock->setObjectName(QStringLiteral("picking"));
  pickingDock->setWidget(display_->pickingControls());
  addDockWidget(Qt::LeftDockWidgetArea, pickingDock);
  // The display controls sit in a scroll area so that they stay usable when they are taller than
  // the dock.
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(display_);
  scroll->setWidgetResizable(true);
  auto* displayDock = new QDockWidget(tr("Display"), this);
  displayDock->setObjectName(QStringLiteral("display"));
  displayDock->setWidget(scroll);
  addDockWidget(Qt::LeftDockWidgetArea, displayDock);
  phases_ = new PhasePanel(this);
  auto* phaseDock = new QDockWidget(tr("Phases"), this);
  phaseDock->setObjectName(QStringLiteral("phases"));
  phaseDock->setWidget(phases_);
  addDockWidget(Qt::LeftDockWidgetArea, phaseDock);

  BuildMenus();
  statusBar()->showMessage(tr("Open SEG-Y files with File > Open or drop them here"));

  connect(display_, &DisplayPanel::settingsChanged, this, &ViewWindow::ApplySettings);
  connect(display_, &DisplayPanel::overlaysChanged, this, &ViewWindow::ApplyOverlays);
  connect(display_, &DisplayPanel::pickingChanged, this, &ViewWindow::ApplyPicking);
  connect(display_, &DisplayPanel::stationPositionEdited, this, [this] {
    StationTab* tab = CurrentTab();
    // Only a section without survey geometry takes a hand-edited position; a survey section's
    // position comes from the survey.
    if (tab == nullptr || SurveySectionOf(tab) != nullptr) {
      return;
    }
    const std::string problem = tab->SetStationXKm(display_->StationPositionKm());
    if (!problem.empty()) {
      statusBar()->showMessage(QString::fromStdString(problem));
    }
  });
  // The default asker is a dialog from −10000 to 10000 km with three decimals, starting at 0.
  // Cancelling gives nothing, so ExportTxIn then writes no file.
  askPosition_ = [this](const QString& path) -> std::optional<double> {
    bool ok = false;
    const double km =
        QInputDialog::getDouble(this, tr("Export tx.in"),
                                tr("The station's position along the profile is not known for %1.\n"
                                   "Position in km (kept with the section's picks):")
                                    .arg(QFileInfo(path).fileName()),
                                0.0, -10000.0, 10000.0, 3, &ok);
    return ok ? std::optional<double>(km) : std::nullopt;
  };
  connect(phases_, &PhasePanel::phasesChanged, this, &ViewWindow::ApplyPhases);
  connect(tabs_, &QTabWidget::currentChanged, this, &ViewWindow::SectionShown);
  connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
    QWidget* tab = tabs_->widget(index);
    // removeTab only takes the page out of the tab bar; the delete that follows destroys it.
    tabs_->removeTab(index);
    delete tab;
  });
  resize(1280, 800);
}

void ViewWindow::SectionShown() {
  // With no section shown, the title and the active undo stack keep their last values.
  if (StationTab* tab = CurrentTab()) {
    undo_->setActiveStack(&tab->undoStack());
    const QString path = QString::fromStdString(tab->path());
    const QString job = SurveyJobOf(path);
    // For example: "/d/line1ch2.sgy - line P1, station OBS07 - obscut-view".
    setWindowTitle(path + (job.isEmpty() ? QString() : QStringLiteral(" - ") + job) +
                   tr(" - obscut-view"));
    const SurveySection* geometry = SurveySectionOf(tab);
    // The survey's position, when there is one, overrides the position kept with the section. The
    // flag tells the panel that the position is the survey's.
    display_->ShowStationPosition(
        geometry != nullptr ? std::optional<double>(geometry->stationModelXKm) : tab->stationXKm(),
        geometry != nullptr);
  }
}

void ViewWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] {
    const QStringList paths =
        QFileDialog::getOpenFileNames(this, tr("Open SEG-Y files"), QString(),
                                      tr("SEG-Y files (*.sgy *.segy *.SGY);;All files (*)"));
    // A cancelled dialog gives an empty list, and OpenFiles then opens nothing and reports
    // nothing.
    OpenFiles(paths);
  });
  file->addAction(tr("Open &survey..."), this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, tr("Open a survey file"), QString(),
                                                      tr("Survey files (*.toml);;All files (*)"));
    if (!path.isEmpty()) {
      const QString problem = OpenSurvey(path);
      if (!problem.isEmpty()) {
        ShowProblem(problem);
      }
    }
  });
  file->addAction(tr("Export &PNG..."), this, [this] {
    if (CurrentTab() == nullptr) {
      return;
    }
    bool ok = false;
    const QString size = QInputDialog::getText(this, tr("Export PNG"), tr("Size in pixels (WxH)"),
                                               QLineEdit::Normal, QStringLiteral("1600x1000"), &ok);
    // "1600x1000" splits into 1600 and 1000. An upper-case X gives one part, and text that is not
    // a number reads as 0, so both fail the 200-pixel minimum and are refused.
    const QStringList parts = size.split(QLatin1Char('x'));
    if (!ok || parts.size() != 2 || parts[0].toInt() < 200 || parts[1].toInt() < 200 ||
        parts[0].toInt() > 20000 || parts[1].toInt() > 20000) {
      // A cancelled dialog returns silently; only bad input gets a message.
      if (ok) {
        ShowProblem(tr("The size needs WIDTHxHEIGHT, each from 200 to 20000 pixels."));
      }
      return;
    }
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export PNG"), QString(), tr("PNG pictures (*.png)"));
    if (!path.isEmpty()) {
      const QString problem = ExportPicture(path, parts[0].toInt(), parts[1].toInt());
      if (!problem.isEmpty()) {
        ShowProblem(problem);
      }
    }
  });
  file->addAction(tr("Export &tx.in..."), this, [this] {
    StationTab* tab = CurrentTab();
    const QString suggested = tab != nullptr ? SuggestedTxInPath() : QStringLiteral("tx.in");
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export tx.in"), suggested, tr("tx.in (*.in)"));
    if (!path.isEmpty()) {
      const QString problem = ExportTxIn(path);
      if (!problem.isEmpty()) {
        ShowProblem(problem);
      }
    }
  });
  file->addAction(tr("&Import tx.in..."), this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, tr("Import tx.in"), QString(),
                                                      tr("tx.in (*.in);;All files (*)"));
    if (!path.isEmpty()) {
      const QString problem = ImportTxIn(path);
      if (!problem.isEmpty()) {
        ShowProblem(problem);
      }
    }
  });
  file->addAction(tr("&Keep the good picks"), this, [this] {
    StationTab* tab = CurrentTab();
    // With no section open, the same message appears as for an intact picks file.
    if (tab == nullptr || !tab->canKeepGoodPicks()) {
      ShowProblem(tr("The picks file of this section is not damaged."));
      return;
    }
    const QString problem = KeepGoodPicks();
    if (!problem.isEmpty()) {
      ShowProblem(problem);
    }
  });
  file->addSeparator();
  file->addAction(tr("&Close section"), QKeySequence::Close, this, [this] {
    if (tabs_->currentIndex() >= 0) {
      // Closing goes through the tab bar's own close signal, so both paths reach the one handler
      // that deletes the page.
      emit tabs_->tabCloseRequested(tabs_->currentIndex());
    }
  });
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  // The group's actions follow its active stack, so they act on whichever section SectionShown
  // made active.
  QAction* undo = undo_->createUndoAction(this, tr("&Undo"));
  undo->setShortcut(QKeySequence::Undo);
  redo_ = undo_->createRedoAction(this, tr("&Redo"));
  // The platform's keys, and Ctrl+Y, which users of every platform try.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) {
    redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
  }
  redo_->setShortcuts(redoKeys);
  edit->addAction(undo);
  edit->addAction(redo_);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(tr("&Reset view"), QKeySequence(Qt::Key_Home), this, [this] {
    if (StationTab* tab = CurrentTab()) {
      tab->canvas().ResetView();
    }
  });
  const auto zoom = [this](double factor) {
    if (StationTab* tab = CurrentTab()) {
      SectionCanvas& canvas = tab->canvas();
      // Zooming is centred on the canvas. Since 1.25 × 0.8 = 1, one zoom in followed by one zoom
      // out restores the scale.
      canvas.ZoomAt(factor, QPointF(canvas.width() / 2.0, canvas.height() / 2.0));
    }
  };
  view->addAction(tr("Zoom &in"), QKeySequence::ZoomIn, this, [zoom] { zoom(1.25); });
  view->addAction(tr("Zoom &out"), QKeySequence::ZoomOut, this, [zoom] { zoom(0.8); });
  view->addAction(tr("&Next tab"), QKeySequence::NextChild, this, [this] {
    if (TabCount() > 0) {
      // This wraps around the tabs: with 3 tabs, moving on from index 2 gives (2+1)%3 = 0, and
      // moving back from 0 gives (0+3−1)%3 = 2.
      tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
    }
  });
  view->addAction(tr("Pre&vious tab"), QKeySequence::PreviousChild, this, [this] {
    if (TabCount() > 0) {
      tabs_->setCurrentIndex((tabs_->currentIndex() + tabs_->count() - 1) % tabs_->count());
    }
  });
  view->addSeparator();
  pickMode_ = view->addAction(tr("&Pick mode"));
  pickMode_->setShortcut(QKeySequence(Qt::Key_P));
  pickMode_->setCheckable(true);
  connect(pickMode_, &QAction::toggled, this, [this](bool on) {
    // Every open section switches mode here; sections opened later take the mode from Connect.
    for (int i = 0; i < TabCount(); ++i) {
      Tab(i)->canvas().SetMode(on ? SectionCanvas::Mode::kPick : SectionCanvas::Mode::kNavigate);
    }
    statusBar()->showMessage(on ? tr("Pick mode: click sets the pick of the selected phase, "
                                     "right click deletes it; right-drag zooms")
                                : tr("Drag pans, right-drag zooms to a rectangle, the wheel "
                                     "zooms, Home resets"));
  });

  // The callbacks are evaluated at each use, so auto-picking follows the section shown and the
  // phase chosen at that moment. It gets null when no phase has the current code.
  autoPicking_ = new AutoPicking([this] { return CurrentTab(); },
                                 [this]() -> const Phase* {
                                   for (const Phase& phase : phases_->phases()) {
                                     if (phase.code == phases_->CurrentCode()) {
                                       return &phase;
                                     }
                                   }
                                   return nullptr;
                                 },
                                 this);
  autoPicking_->AddActions(*menuBar()->addMenu(tr("&Auto-pick")));
  connect(autoPicking_, &AutoPicking::message, this,
          [this](const QString& text) { statusBar()->showMessage(text); });
}

QString ViewWindow::OpenSurvey(const QString& path) {
  // The survey is read before anything changes, so an unreadable file leaves the open survey and
  // its panel as they were.
  const auto survey = ReadSurveyFile(path.toStdString());
  if (!survey.ok()) {
    return QString::fromStdString(survey.message());
  }
  if (survey_ != nullptr && survey_->running()) {
    return tr("The survey %1 is running; open another when it has ended.")
        .arg(QString::fromStdString(survey_->survey().filePath));
  }
  // The dock is made once and reused for every later survey.
  if (surveyDock_ == nullptr) {
    surveyDock_ = new QDockWidget(this);
    surveyDock_->setObjectName(QStringLiteral("survey"));
    addDockWidget(Qt::BottomDockWidgetArea, surveyDock_);
  }
  delete survey_;
  survey_ = new SurveyPanel(survey.value(), surveyDock_);
  surveyDock_->setWidget(survey_);
  surveyDock_->setWindowTitle(tr("Survey %1").arg(path));
  surveyDock_->show();
  // Only sections opened from now on are matched with this survey's jobs; sections already open
  // keep whatever geometry they had.
  openSurvey_ = std::make_shared<const Survey>(survey.value());
  // Opening a survey replaces the phase list with the survey's phases.
  phases_->SetPhases(survey.value().phases);
  survey_->SetRunGuard([this](const SurveyJob& job) {
    const QString question = PicksAtRisk(job);
    // A job goes ahead without asking when PicksAtRisk finds nothing open with picks.
    return question.isEmpty() ||
           QMessageBox::question(this, tr("obscut-view"), question) == QMessageBox::Yes;
  });
  connect(survey_, &SurveyPanel::openRequested, this,
          [this](const QStringList& files) { OpenFiles(files); });
  return {};
}

QString ViewWindow::PicksAtRisk(const SurveyJob& job) const {
  if (survey_ == nullptr) {
    return {};
  }
  // Sections are matched to the job by comparing each section's absolute folder with the job's
  // final folder.
  const QString folder =
      QFileInfo(QString::fromStdString(FoldersOf(survey_->survey(), job).final)).absoluteFilePath();
  std::size_t picks = 0;
  bool unsaved = false;
  for (int i = 0; i < TabCount(); ++i) {
    const StationTab* tab = Tab(i);
    if (QFileInfo(QString::fromStdString(tab->path())).absolutePath() != folder) {
      continue;
    }
    picks += tab->picks().picks().size();
    // A section counts as unsaved when its last save reported a problem.
    unsaved = unsaved || !tab->saveProblem().empty();
  }
  if (picks == 0 && !unsaved) {
    return {};
  }
  return tr("The sections of %1 are open with %2 picks%3. Converting the job again rewrites the "
            "traces they were made on (the picks files stay, marked as made before the redo). "
            "Run it anyway?")
      .arg(QString::fromStdString(job.id()))
      .arg(picks)
      .arg(unsaved ? tr(", some of them not saved") : QString());
}

QStringList ViewWindow::OpenFiles(const QStringList& paths, bool quiet) {
  QStringList problems;
  QStringList wanted;
  for (const QString& path : paths) {
    // Survey files are opened in this first pass, before any SEG-Y file is read. A survey anywhere
    // in the list therefore gives geometry to the SEG-Y files of the same list.
    if (path.endsWith(QStringLiteral(".toml"))) {
      const QString problem = OpenSurvey(path);
      if (!problem.isEmpty()) {
        problems << problem;
      }
      continue;
    }
    for (const QString& file : WithSiblingChannels(path)) {
      // The same file reached twice, for example as the asked file and as a sibling, is opened
      // only once.
      if (!wanted.contains(file)) {
        wanted << file;
      }
    }
  }
  StationTab* first = nullptr;
  for (const QString& path : wanted) {
    StationTab* open = nullptr;
    for (int i = 0; i < TabCount(); ++i) {
      // A section already open under the exact same path string is shown instead of being read
      // again.
      if (QString::fromStdString(Tab(i)->path()) == path) {
        open = Tab(i);
      }
    }
    if (open == nullptr) {
      std::string warning;
      // A section of the open survey's jobs takes the survey's geometry.
      std::optional<SurveySection> geometry;
      if (openSurvey_ != nullptr) {
        if (const auto job = JobOfSection(*openSurvey_, path.toStdString())) {
          try {
            auto read = ReadSurveySection(openSurvey_, *job, path.toStdString());
            if (read.ok()) {
              geometry = std::move(read.value());
            } else {
              // A failure to read the geometry is reported, but the file still opens, without
              // survey geometry.
              problems << QString::fromStdString(read.message());
            }
          } catch (const FileError& error) {
            problems << QString::fromStdString(error.what());
          }
        }
      }
      StationTab::TracePlacer placeTraces;
      if (geometry) {
        // The placer keeps its own copy of the geometry, because the optional is moved into
        // surveySections_ further down.
        placeTraces = [geometry = *geometry](SegySection& section) {
          PlaceTraces(geometry, section);
        };
      }
      try {
        auto tab = StationTab::Open(path.toStdString(), warning, nullptr, std::move(placeTraces));
        if (!tab.ok()) {
          problems << QString::fromStdString(tab.message());
          continue;
        }
        // release takes the section out of the result's pointer; from here on the page it is added
        // to below holds it.
        open = tab.value().release();
      } catch (const FileError& error) {
        problems << QString::fromStdString(error.what());
        continue;
      }
      if (!warning.empty()) {
        QString text = QString::fromStdString(warning);
        // A damaged picks file still opens; the warning points to the menu entry that can save
        // what was read.
        if (open->canKeepGoodPicks()) {
          text += tr(" File > Keep the good picks sets the file aside and saves the picks read.");
        }
        problems << text;
      }
      if (open->earlierPicks()) {
        problems << tr("The picks of %1 were made before its traces were converted again; "
                       "check them before you trust them.")
                        .arg(QFileInfo(path).fileName());
      }
      if (geometry) {
        surveySections_->insert_or_assign(open, std::move(*geometry));
        // The handler erases the entry through a weak pointer, so when the window's map is already
        // gone it does nothing.
        connect(open, &QObject::destroyed,
                [sections = std::weak_ptr(surveySections_), open](QObject*) {
                  if (const auto kept = sections.lock()) {
                    kept->erase(open);
                  }
                });
      }
      // The section takes the panels' current state before it is shown in its page.
      Connect(open);
      PageFor(path)->Add(open, ChannelOf(path).channel);
      undo_->addStack(&open->undoStack());
    }
    // Only a path the caller asked for is shown, not a sibling added here. For example, opening
    // line1ch2.sgy with ch1 and ch3 beside it shows ch2.
    if (first == nullptr && paths.contains(path)) {
      first = open;
    }
  }
  if (first != nullptr) {
    Show(first);
  }
  // With quiet set, problems are only returned, and the caller decides how to report them.
  if (!problems.isEmpty() && !quiet) {
    ShowProblem(problems.join(QStringLiteral("\n")));
  }
  return problems;
}

void ViewWindow::Connect(StationTab* tab) {
  // The panel's settings are merged into the canvas's own. A band-pass problem reported here is
  // dropped; ApplySettings shows such problems.
  static_cast<void>(tab->canvas().SetSettings(display_->Settings(tab->canvas().settings())));
  tab->canvas().SetWaterWave(display_->Water());
  tab->canvas().SetMode(pickMode_->isChecked() ? SectionCanvas::Mode::kPick
                                               : SectionCanvas::Mode::kNavigate);
  tab->SetPhases(&phases_->phases(), phases_->CurrentCode());
  tab->SetPicking(display_->Picking());
  connect(&tab->canvas(), &SectionCanvas::hovered, this, [this](const QString& text) {
    // Empty hover text leaves the last message in place.
    if (!text.isEmpty()) {
      statusBar()->showMessage(text);
    }
  });
  connect(tab, &StationTab::fileChangedOnDisk, this,
          [this, tab] { statusBar()->showMessage(QString::fromStdString(tab->fileNote())); });
  connect(tab, &StationTab::picksChanged, this, [this, tab] {
    if (!tab->saveProblem().empty()) {
      statusBar()->showMessage(QString::fromStdString(tab->saveProblem()));
    }
  });
}

ChannelPage* ViewWindow::PageFor(const QString& path) {
  const ChannelOfStation of = ChannelOf(path);
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* page = qobject_cast<ChannelPage*>(tabs_->widget(i));
    // Channel files of one station share a station key and so share one page.
    if (page->station() == of.station) {
      return page;
    }
  }
  auto* page = new ChannelPage(of.station);
  const QString name = QFileInfo(of.channel.isEmpty() ? path : of.station).fileName();
  // "line1ch.sgy" stands for the station's channel files: "line1ch*.sgy".
  const QString title = of.channel.isEmpty() ? name
                                             : QFileInfo(name).completeBaseName() +
                                                   QStringLiteral("*.") + QFileInfo(name).suffix();
  const QString job = SurveyJobOf(path);
  const int index = tabs_->addTab(
      page, job.isEmpty() ? title : title + QStringLiteral(" (") + job + QStringLiteral(")"));
  if (!job.isEmpty()) {
    tabs_->setTabToolTip(index, job);
  }
  connect(page, &ChannelPage::currentChanged, this, [this, page] {
    // A channel switch on a page that is not shown changes neither the title nor the undo stack.
    if (tabs_->currentWidget() == page) {
      SectionShown();
    }
  });
  return page;
}

void ViewWindow::Show(StationTab* tab) {
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* page = qobject_cast<ChannelPage*>(tabs_->widget(i));
    // The page that holds the section is found by searching; the section becomes its current
    // channel, and its tab is shown.
    if (const int at = page->IndexOf(tab); at >= 0) {
      page->SetCurrent(at);
      tabs_->setCurrentWidget(page);
      SectionShown();
      return;
    }
  }
}

StationTab* ViewWindow::CurrentTab() const {
  const auto* page = qobject_cast<ChannelPage*>(tabs_->currentWidget());
  return page == nullptr ? nullptr : page->Current();
}

void ViewWindow::setCurrentTab(int index) {
  if (StationTab* tab = Tab(index)) {
    Show(tab);
  }
}

int ViewWindow::TabCount() const {
  int count = 0;
  for (int i = 0; i < tabs_->count(); ++i) {
    // This counts sections, not tabs; each page may hold several channels.
    count += qobject_cast<ChannelPage*>(tabs_->widget(i))->Count();
  }
  return count;
}

int ViewWindow::StationCount() const {
  return tabs_->count();
}

StationTab* ViewWindow::Tab(int index) const {
  for (int i = 0; i < tabs_->count(); ++i) {
    const auto* page = qobject_cast<ChannelPage*>(tabs_->widget(i));
    // The index runs across pages in tab order. With pages of 3 and 2 sections, index 4 passes the
    // first page (4 − 3 = 1) and gives the second page's section 1. An index past the end gives
    // nullptr.
    if (index < page->Count()) {
      return page->Section(index);
    }
    index -= page->Count();
  }
  return nullptr;
}

ChannelPage* ViewWindow::Page(int index) const {
  return qobject_cast<ChannelPage*>(tabs_->widget(index));
}

void ViewWindow::ApplySettings() {
  for (int i = 0; i < TabCount(); ++i) {
    SectionCanvas& canvas = Tab(i)->canvas();
    // Each canvas reports its own band-pass problem; when several do, the status bar keeps the
    // last one.
    if (const auto problem = canvas.SetSettings(display_->Settings(canvas.settings()))) {
      statusBar()->showMessage(tr("Band-pass: ") + QString::fromStdString(*problem));
    }
    Tab(i)->SetPicking(display_->Picking());
  }
  // Every change is also written to the remembered settings, once RememberSettings has finished
  // reading them.
  SaveSettings();
}

void ViewWindow::ApplyOverlays() {
  for (int i = 0; i < TabCount(); ++i) {
    Tab(i)->canvas().SetWaterWave(display_->Water());
    Tab(i)->SetPicking(display_->Picking());
  }
  SaveSettings();
}

void ViewWindow::ApplyPicking() {
  for (int i = 0; i < TabCount(); ++i) {
    Tab(i)->SetPicking(display_->Picking());
  }
  SaveSettings();
}

void ViewWindow::RememberSettings(QSettings* settings) {
  // Restoring makes the panel signal changes, and those reach SaveSettings through the Apply
  // slots.
  remembered_ = nullptr;  // not written back while being read
  display_->RestoreFrom(*settings);
  remembered_ = settings;
}

void ViewWindow::SaveSettings() {
  if (remembered_ != nullptr) {
    display_->SaveTo(*remembered_);
  }
}

void ViewWindow::ApplyPhases() {
  for (int i = 0; i < TabCount(); ++i) {
    Tab(i)->SetPhases(&phases_->phases(), phases_->CurrentCode());
  }
}

QString ViewWindow::ExportPicture(const QString& path, int width, int height) {
  StationTab* tab = CurrentTab();
  if (tab == nullptr) {
    return tr("No section is open.");
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // The picture is encoded into memory first, so a failed encoding writes nothing to the path.
  if (!writer.write(tab->canvas().Render(width, height, true))) {
    return tr("Cannot write %1: %2").arg(path, writer.errorString());
  }
  try {
    // The file is written only after encoding has fully succeeded, with the whole PNG passed in
    // one call.
    ReplaceFileWhole(path.toStdString(),
                     std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  } catch (const FileError& error) {
    return QString::fromStdString(error.what());
  }
  return {};
}

QString ViewWindow::KeepGoodPicks() {
  StationTab* tab = CurrentTab();
  if (tab == nullptr) {
    return tr("No section is open.");
  }
  const auto aside = tab->KeepGoodPicks();
  if (!aside.ok()) {
    return QString::fromStdString(aside.message());
  }
  // The count is taken after the picks were saved, so it is the number of picks that survived.
  statusBar()->showMessage(tr("The damaged picks file was set aside as %1; %2 picks saved.")
                               .arg(QString::fromStdString(aside.value()))
                               .arg(tab->picks().picks().size()));
  return {};
}

const SurveySection* ViewWindow::SurveySectionOf(const StationTab* tab) const {
  const auto found = surveySections_->find(tab);
  // The pointer stays valid only while the section, and so its map entry, exists.
  return found == surveySections_->end() ? nullptr : &found->second;
}

QString ViewWindow::SuggestedTxInPath() const {
  const StationTab* tab = CurrentTab();
  if (tab == nullptr) {
    return QStringLiteral("tx.in");
  }
  if (const SurveySection* geometry = SurveySectionOf(tab)) {
    return QString::fromStdString(geometry->txInPath);
  }
  return QString::fromStdString(TxInFilePath(tab->path()));
}

QString ViewWindow::ExportTxIn(const QString& path) {
  StationTab* tab = CurrentTab();
  if (tab == nullptr) {
    return tr("No section is open.");
  }
  // The current picking settings are applied first, so the export follows what the panel shows
  // now.
  tab->SetPicking(display_->Picking());
  try {
    if (const SurveySection* geometry = SurveySectionOf(tab)) {
      // The survey's own export of the station, so that both give the same file.
      std::vector<std::string> warnings;
      // The survey export's warnings replace the usual "Wrote" note in the status bar.
      const auto text = SurveyStationTxIn(*geometry, warnings);
      if (!text.ok()) {
        return QString::fromStdString(text.message());
      }
      WriteTextFileWhole(path.toStdString(), text.value());
      QStringList notes;
      for (const std::string& warning : warnings) {
        notes << QString::fromStdString(warning);
      }
      statusBar()->showMessage(notes.isEmpty() ? tr("Wrote %1").arg(path)
                                               : notes.join(QStringLiteral("; ")));
      return {};
    }
    std::optional<double> km = tab->stationXKm();
    // A position given here is stored with the section's picks and shown in the panel, so the next
    // export does not ask again.
    if (!km) {
      // Never 0 by default: a station exported at a position nobody gave is a wrong model.
      km = askPosition_ ? askPosition_(QString::fromStdString(tab->path())) : std::nullopt;
      if (!km) {
        return tr("No tx.in written: the station's position along the profile is not known for "
                  "%1. Give it under Picking > Station at.")
            .arg(QString::fromStdString(tab->path()));
      }
      const std::string problem = tab->SetStationXKm(km);
      if (!problem.empty()) {
        statusBar()->showMessage(QString::fromStdString(problem));
      }
      display_->ShowStationPosition(km, false);
    }
    // The tx.in holds this one station.
    WriteTextFileWhole(path.toStdString(), TxInText({tab->ForTxIn(*km)}));
  } catch (const FileError& error) {
    return QString::fromStdString(error.what());
  }
  return {};
}

QString ViewWindow::ImportTxIn(const QString& path) {
  StationTab* tab = CurrentTab();
  if (tab == nullptr) {
    return tr("Open the section to take the picks onto first.");
  }
  // Locked picks refuse the import before the file is even read.
  if (!tab->picksLocked().empty()) {
    return QString::fromStdString("No picks imported: " + tab->picksLocked());
  }
  try {
    const auto text = ReadTextFile(path.toStdString());
    if (!text.ok()) {
      return QString::fromStdString(text.message());
    }
    std::vector<std::string> refused;
    const auto stations = ParseTxIn(path.toStdString(), text.value(), &refused);
    if (!stations.ok()) {
      return QString::fromStdString(stations.message());
    }
    std::size_t unmatched = 0;
    std::size_t total = 0;
    for (const StationPicks& station : stations.value()) {
      // Import returns how many of the station's picks matched no trace; these are summed for the
      // status message.
      unmatched += tab->Import(station);
      total += station.picks.size();
    }
    statusBar()->showMessage(tr("%1 picks read from %2, %3 of them beyond every trace")
                                 .arg(total)
                                 .arg(path)
                                 .arg(unmatched));
    // Refused lines are shown after the status message. The picks that were accepted stay
    // imported.
    if (!refused.empty()) {
      QStringList lines;
      for (const std::string& line : refused) {
        lines << QString::fromStdString(line);
      }
      return tr("Not imported from %1 (%2 lines):\n").arg(path).arg(refused.size()) +
             lines.join(QStringLiteral("\n"));
    }
  } catch (const FileError& error) {
    return QString::fromStdString(error.what());
  }
  return {};
}

void ViewWindow::ShowProblem(const QString& text) {
  QMessageBox::warning(this, tr("obscut-view"), text);
}

void ViewWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only drops that carry URLs are accepted; anything else is ignored.
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void ViewWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // URLs that are not local files are skipped. A dropped .toml opens as a survey through
    // OpenFiles.
    if (url.isLocalFile()) {
      paths << url.toLocalFile();
    }
  }
  OpenFiles(paths);
  event->acceptProposedAction();
}

}  // namespace obscut
