/*
 * Groups a station's channel files into one page. ChannelOf maps a channel file to a shared
 * station path and a channel name. ChannelPage keeps a combo box and a stacked widget at matching
 * indices, and the combo chooses which tab the stack shows.
 */
#include "view/channel_page.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "segy/format/channel_file_name.h"
#include "view/station_tab.h"

namespace obscut {

ChannelOfStation ChannelOf(const QString& path) {
  const QFileInfo info(path);
  const auto parts = SplitChannelFileName(info.fileName().toStdString(), true);
  if (!parts) {
    return {path, QString()};
  }
  // Every channel file with the same base and extension in one folder gets the same station path.
  const QString station = QString::fromStdString(parts->base + "ch" + parts->extension);
  return {info.dir().filePath(station), QString::number(parts->channel)};
}

ChannelPage::ChannelPage(QString station, QWidget* parent)
    : QWidget(parent), station_(std::move(station)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  switchRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(switchRow_);
  row->setContentsMargins(6, 2, 6, 0);
  auto* label = new QLabel(tr("&Channel"), switchRow_);
  switch_ = new QComboBox(switchRow_);
  switch_->setToolTip(tr("The channel of this station shown; each keeps its own picks"));
  label->setBuddy(switch_);
  row->addWidget(label);
  row->addWidget(switch_);
  row->addStretch();
  switchRow_->hide();
  layout->addWidget(switchRow_);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_, 1);
  connect(switch_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // -1 arrives when the switch is emptied; the stack is left alone then.
    if (index >= 0) {
      stack_->setCurrentIndex(index);
      emit currentChanged();
    }
  });
}

void ChannelPage::Add(StationTab* tab, const QString& channel) {
  int at = 0;
  // Inserts before the first item whose channel sorts after this one, comparing strings, so "10"
  // goes before "2". The stack and the switch take the same index, which keeps their positions
  // matched.
  while (at < switch_->count() && switch_->itemData(at).toString() < channel) {
    ++at;
  }
  stack_->insertWidget(at, tab);
  switch_->insertItem(at,
                      channel.isEmpty() ? QFileInfo(QString::fromStdString(tab->path())).fileName()
                                        : tr("Channel %1").arg(channel),
                      channel);
  switchRow_->setVisible(switch_->count() > 1);
  // The first tab is shown and currentChanged is emitted, whether or not the switch already made
  // it current.
  if (switch_->count() == 1) {
    SetCurrent(0);
  }
}

int ChannelPage::Count() const {
  return stack_->count();
}

StationTab* ChannelPage::Section(int index) const {
  return qobject_cast<StationTab*>(stack_->widget(index));
}

StationTab* ChannelPage::Current() const {
  return qobject_cast<StationTab*>(stack_->currentWidget());
}

int ChannelPage::IndexOf(const StationTab* tab) const {
  for (int i = 0; i < Count(); ++i) {
    if (Section(i) == tab) {
      return i;
    }
  }
  return -1;
}

void ChannelPage::SetCurrent(int index) {
  // The switch sends no signal when its index does not change, so the stack is set and
  // currentChanged emitted here. Otherwise the switch's handler does both, except for -1, which it
  // ignores.
  if (index == switch_->currentIndex()) {
    stack_->setCurrentIndex(index);
    emit currentChanged();
  } else {
    switch_->setCurrentIndex(index);  // switches the stack and tells
  }
}

}  // namespace obscut
