// The controls of how sections are shown and picked: reduction velocity, trace placement,
// style, gain, clip, band-pass, debias, the water-wave overlay and snapping.
#pragma once

#include <QWidget>

#include "section/section_settings.h"
#include "view/section_canvas.h"
#include "view/station_tab.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace obscut {

class DisplayPanel : public QWidget {
  Q_OBJECT

 public:
  explicit DisplayPanel(QWidget* parent = nullptr);

  // The settings shown, on top of `base` (which keeps what the panel does not set); the
  // first sample at `fileFirstSample` seconds unless the panel gives a time.
  SectionSettings Settings(const SectionSettings& base, double fileFirstSample) const;
  WaterWave Water() const;
  PickingSettings Picking() const;
  double StationPositionKm() const;

 signals:
  void settingsChanged();
  void overlaysChanged();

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
};

}  // namespace obscut
