/*
 * Builds the side panel of display, water-wave and picking controls and turns their values into
 * the settings structs the viewer reads. Each group of controls forwards its changes as one of the
 * panel's own signals. The named controls are listed in controls_, and SaveTo and RestoreFrom
 * store each one by its type under "display/<name>". Several spin boxes use their lowest value as
 * a "not given" state: clip, first sample, water depth and station position. The getters turn that
 * state into an empty optional or an unset field.
 */
#include "view/display_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSettings>
#include <QVBoxLayout>

namespace obscut {
namespace {

// The value is set after the range, so a value outside the spin box's default range, such as
// -3600, is not clipped.
QDoubleSpinBox* Spin(double low, double high, double value, int decimals, const QString& suffix,
                     QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(low, high);
  box->setDecimals(decimals);
  box->setValue(value);
  box->setSuffix(suffix);
  // Applies as the user types: the drawing keeps up (see SectionCanvas).
  box->setKeyboardTracking(true);
  return box;
}

// The lowest value of the station position box, shown as "Not set"; any value at or below it reads
// as no position.
constexpr double kNoStationKm = -10001.0;

QString Key(const QWidget* control) {
  // For example "display/reduce" for the reduction velocity box.
  return QStringLiteral("display/") + control->objectName();
}

}  // namespace

DisplayPanel::DisplayPanel(QWidget* parent) : QWidget(parent) {
  const SectionSettings defaults;
  auto* layout = new QVBoxLayout(this);

  auto* display = new QGroupBox(tr("Display"), this);
  auto* form = new QFormLayout(display);
  reduce_ = Spin(0.0, 20.0, defaults.reduceVelocity, 2, tr(" km/s"), display);
  reduce_->setToolTip(tr("Reduction velocity: time shown is t - |offset| / v; 0 for none"));
  form->addRow(tr("Reduce"), reduce_);
  placement_ = new QComboBox(display);
  placement_->addItems({tr("Offset"), tr("Trace number")});
  form->addRow(tr("Traces by"), placement_);
  style_ = new QComboBox(display);
  style_->addItems({tr("Wiggle"), tr("Variable density")});
  form->addRow(tr("Style"), style_);
  gain_ = new QComboBox(display);
  gain_->addItems({tr("Normalise each trace"), tr("AGC")});
  form->addRow(tr("Gain"), gain_);
  agcWindow_ = Spin(0.01, 60.0, defaults.agcWindowSeconds, 2, tr(" s"), display);
  form->addRow(tr("AGC window"), agcWindow_);
  // 0 is shown as "Default", and Settings leaves clip empty for it.
  clip_ = Spin(0.0, 100.0, 0.0, 2, QString(), display);
  clip_->setSpecialValueText(tr("Default"));
  clip_->setToolTip(tr("Amplitude drawn at full swing; Default: 0.5, or 2 with AGC"));
  form->addRow(tr("Clip"), clip_);
  bandOn_ = new QCheckBox(tr("Band-pass"), display);
  form->addRow(bandOn_);
  bandLow_ = Spin(0.01, 1000.0, 3.0, 2, tr(" Hz"), display);
  bandHigh_ = Spin(0.02, 1000.0, 15.0, 2, tr(" Hz"), display);
  form->addRow(tr("Low"), bandLow_);
  form->addRow(tr("High"), bandHigh_);
  debias_ = new QCheckBox(tr("Debias"), display);
  debias_->setChecked(true);
  debias_->setToolTip(tr("Take each trace's mean off (the native counts sit about mid-scale)"));
  form->addRow(debias_);
  // Its minimum, -3600 s, is shown as "From the file", and Settings leaves minTime empty for it,
  // so a first sample of exactly -3600 s cannot be chosen.
  minTime_ = Spin(-3600.0, 3600.0, -3600.0, 3, tr(" s"), display);
  minTime_->setSpecialValueText(tr("From the file"));
  minTime_->setToolTip(
      tr("Time after the shot of each trace's first sample: the minimum time "
         "the file was cut with. A standard file says it; a native one "
         "does not (0)"));
  form->addRow(tr("First sample"), minTime_);
  layout->addWidget(display);

  auto* overlays = new QGroupBox(tr("Direct water wave"), this);
  auto* overlayForm = new QFormLayout(overlays);
  waterOn_ = new QCheckBox(tr("Show"), overlays);
  overlayForm->addRow(waterOn_);
  // 0 is shown as "From headers", and Water then leaves the depth unset.
  waterDepth_ = Spin(0.0, 11000.0, 0.0, 1, tr(" m"), overlays);
  waterDepth_->setSpecialValueText(tr("From headers"));
  overlayForm->addRow(tr("Depth"), waterDepth_);
  waterVelocity_ = Spin(1.0, 2.0, 1.5, 3, tr(" km/s"), overlays);
  overlayForm->addRow(tr("Velocity"), waterVelocity_);
  layout->addWidget(overlays);

  // Titled by the dock that holds it.
  auto* picking = new QWidget(this);
  picking_ = picking;
  auto* pickForm = new QFormLayout(picking);
  snap_ = new QComboBox(picking);
  snap_->addItems({tr("No snapping"), tr("Peak"), tr("Trough"), tr("Zero crossing")});
  pickForm->addRow(tr("Snap to"), snap_);
  snapWindow_ = Spin(0.001, 2.0, 0.1, 3, tr(" s"), picking);
  pickForm->addRow(tr("Within"), snapWindow_);
  // The lowest value stands for a position not given yet, so that no export takes 0 for one.
  stationPosition_ = Spin(kNoStationKm, 10000.0, kNoStationKm, 3, tr(" km"), picking);
  stationPosition_->setSpecialValueText(tr("Not set"));
  stationPosition_->setToolTip(
      tr("The station's position along the profile, for tx.in; kept "
         "in the section's picks file"));
  pickForm->addRow(tr("Station at"), stationPosition_);
  layout->addStretch();

  // The display controls change the section settings, the water group the overlay, and the snap
  // controls the picking; the station position has a signal of its own.
  for (QDoubleSpinBox* box : {reduce_, agcWindow_, clip_, bandLow_, bandHigh_, minTime_}) {
    connect(box, &QDoubleSpinBox::valueChanged, this, &DisplayPanel::settingsChanged);
  }
  for (QComboBox* box : {placement_, style_, gain_}) {
    connect(box, &QComboBox::currentIndexChanged, this, &DisplayPanel::settingsChanged);
  }
  for (QCheckBox* box : {bandOn_, debias_}) {
    connect(box, &QCheckBox::toggled, this, &DisplayPanel::settingsChanged);
  }
  connect(waterOn_, &QCheckBox::toggled, this, &DisplayPanel::overlaysChanged);
  for (QDoubleSpinBox* box : {waterDepth_, waterVelocity_}) {
    connect(box, &QDoubleSpinBox::valueChanged, this, &DisplayPanel::overlaysChanged);
  }
  connect(snap_, &QComboBox::currentIndexChanged, this, &DisplayPanel::pickingChanged);
  connect(snapWindow_, &QDoubleSpinBox::valueChanged, this, &DisplayPanel::pickingChanged);
  connect(stationPosition_, &QDoubleSpinBox::valueChanged, this,
          &DisplayPanel::stationPositionEdited);

  // The names the values are kept under.
  const std::pair<QWidget*, const char*> names[] = {{reduce_, "reduce"},
                                                    {placement_, "placement"},
                                                    {style_, "style"},
                                                    {gain_, "gain"},
                                                    {agcWindow_, "agcWindow"},
                                                    {clip_, "clip"},
                                                    {bandOn_, "band"},
                                                    {bandLow_, "bandLow"},
                                                    {bandHigh_, "bandHigh"},
                                                    {debias_, "debias"},
                                                    {minTime_, "firstSample"},
                                                    {waterOn_, "water"},
                                                    {waterDepth_, "waterDepth"},
                                                    {waterVelocity_, "waterVelocity"},
                                                    {snap_, "snap"},
                                                    {snapWindow_, "snapWindow"}};
  // The station's position belongs to a section, not to the window: kept with its picks.
  stationPosition_->setObjectName(QStringLiteral("station"));
  // The object names become the settings keys through Key().
  for (const auto& [control, name] : names) {
    control->setObjectName(QString::fromLatin1(name));
    controls_.push_back(control);
  }
}

void DisplayPanel::SaveTo(QSettings& settings) const {
  for (QWidget* control : controls_) {
    // Spin boxes are stored as numbers, combo boxes as item indices and check boxes as booleans.
    if (const auto* box = qobject_cast<QDoubleSpinBox*>(control)) {
      settings.setValue(Key(box), box->value());
    } else if (const auto* combo = qobject_cast<QComboBox*>(control)) {
      settings.setValue(Key(combo), combo->currentIndex());
    } else if (const auto* check = qobject_cast<QCheckBox*>(control)) {
      settings.setValue(Key(check), check->isChecked());
    }
  }
}

void DisplayPanel::RestoreFrom(QSettings& settings) {
  {
    // One change signal of each kind at the end, not one per control.
    const QSignalBlocker blocked(this);
    for (QWidget* control : controls_) {
      const QVariant value = settings.value(Key(control));
      // A key that was never saved leaves the control at its built-in default.
      if (!value.isValid()) {
        continue;
      }
      bool ok = false;
      if (auto* box = qobject_cast<QDoubleSpinBox*>(control)) {
        const double number = value.toDouble(&ok);
        // An unreadable or out-of-range value is skipped and the control keeps its current value,
        // so a combo is never set to an item it lacks.
        if (ok && number >= box->minimum() && number <= box->maximum()) {
          box->setValue(number);
        }
      } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        const int index = value.toInt(&ok);
        if (ok && index >= 0 && index < combo->count()) {
          combo->setCurrentIndex(index);
        }
      } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(value.toBool());
      }
    }
  }
  // All three are emitted even when nothing was restored, so listeners read the panel once after a
  // restore.
  emit settingsChanged();
  emit overlaysChanged();
  emit pickingChanged();
}

SectionSettings DisplayPanel::Settings(const SectionSettings& base) const {
  SectionSettings s = base;
  s.reduceVelocity = reduce_->value();
  // Item 0 of each two-item combo maps to the first of the two enum values tested; the combo's
  // item order and these tests must stay in step.
  s.placement =
      placement_->currentIndex() == 0 ? TracePlacement::kByRange : TracePlacement::kByOrder;
  s.style = style_->currentIndex() == 0 ? DrawStyle::kWiggle : DrawStyle::kGrey;
  s.gain = gain_->currentIndex() == 0 ? TraceGain::kNormalise : TraceGain::kAutomatic;
  s.agcWindowSeconds = agcWindow_->value();
  // Clip 0, shown as "Default", leaves clip empty, and the drawing's default applies.
  s.clip = clip_->value() > 0.0 ? std::optional<double>(clip_->value()) : std::nullopt;
  s.band = bandOn_->isChecked()
               ? std::optional<BandLimits>(BandLimits{bandLow_->value(), bandHigh_->value()})
               : std::nullopt;
  s.debias = debias_->isChecked();
  // Any value above the minimum is used; at the minimum, minTime stays empty.
  s.minTime = minTime_->value() > minTime_->minimum() ? std::optional<double>(minTime_->value())
                                                      : std::nullopt;
  return s;
}

WaterWave DisplayPanel::Water() const {
  WaterWave wave;
  wave.shown = waterOn_->isChecked();
  if (waterDepth_->value() > 0.0) {
    wave.depthMetres = waterDepth_->value();
  }
  wave.velocityKmPerSecond = waterVelocity_->value();
  return wave;
}

PickingSettings DisplayPanel::Picking() const {
  PickingSettings picking;
  // The snap combo's item order is taken as the order of SnapTo's values.
  picking.snap = static_cast<SnapTo>(snap_->currentIndex());
  picking.snapWindowSeconds = snapWindow_->value();
  return picking;
}

std::optional<double> DisplayPanel::StationPositionKm() const {
  // <= rather than ==, so any value at or below the sentinel reads as not set.
  if (stationPosition_->value() <= kNoStationKm) {
    return std::nullopt;
  }
  return stationPosition_->value();
}

void DisplayPanel::ShowStationPosition(std::optional<double> km, bool fromSurvey) {
  // Blocks the box's signals, so showing a section's stored or survey position is not reported
  // back as a user edit through stationPositionEdited.
  const QSignalBlocker blocked(stationPosition_);
  stationPosition_->setValue(km.value_or(kNoStationKm));
  stationPosition_->setReadOnly(fromSurvey);
  stationPosition_->setToolTip(
      fromSurvey ? tr("The station's model x from the survey (its relocated position, else its "
                      "drop, else the shot table's) along the line's profile")
                 : tr("The station's position along the profile, for tx.in; kept in the "
                      "section's picks file"));
}

}  // namespace obscut
