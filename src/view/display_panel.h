// The controls of how sections are shown and picked: reduction velocity, trace placement,
// style, gain, clip, band-pass, debias, the water-wave overlay, and apart from them (for a
// dock of their own, always in reach) snapping and the station's position. Numbers apply as
// they are typed. They can be kept from one start to the next in QSettings.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "section/section_settings.h"
#include "view/section_canvas.h"
#include "view/station_tab.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSettings;

namespace obscut {

class DisplayPanel : public QWidget {
  Q_OBJECT

 public:
  explicit DisplayPanel(QWidget* parent = nullptr);

  // The settings shown, on top of `base` (which keeps what the panel does not set).
  SectionSettings Settings(const SectionSettings& base) const;
  WaterWave Water() const;
  PickingSettings Picking() const;
  // The station's position along the profile shown for the section in hand: nothing when it
  // is not known.
  std::optional<double> StationPositionKm() const;
  // Shows the position of the section in hand; one from a survey is shown, not typed.
  void ShowStationPosition(std::optional<double> km, bool fromSurvey);

  // The picking controls, parented to the panel until a dock takes them.
  QWidget* pickingControls() const { return picking_; }

  // Every control's value into `settings` (group "display"), and back; values that are
  // missing or out of range keep what the control has.
  void SaveTo(QSettings& settings) const;
  void RestoreFrom(QSettings& settings);

 signals:
  void settingsChanged();
  void overlaysChanged();
  void pickingChanged();
  // The user typed a station position (not sent by ShowStationPosition).
  void stationPositionEdited();

 private:
  QDoubleSpinBox* reduce_ = nullptr;
  QComboBox* placement_ = nullptr;
  QComboBox* style_ = nullptr;
  QComboBox* gain_ = nullptr;
  QDoubleSpinBox* agcWindow_ = nullptr;
  QDoubleSpinBox* clip_ = nullptr;
  QCheckBox* bandOn_ = nullptr;
  QDoubleSpinBox* bandLow_ = nullptr;
  QDoubleSpinBox* bandHigh_ = nullptr;
  QCheckBox* debias_ = nullptr;
  QDoubleSpinBox* minTime_ = nullptr;
  QCheckBox* waterOn_ = nullptr;
  QDoubleSpinBox* waterDepth_ = nullptr;
  QDoubleSpinBox* waterVelocity_ = nullptr;
  QComboBox* snap_ = nullptr;
  QDoubleSpinBox* snapWindow_ = nullptr;
  QDoubleSpinBox* stationPosition_ = nullptr;
  QWidget* picking_ = nullptr;
  std::vector<QWidget*> controls_;  // every control whose value is kept
};

}  // namespace obscut
