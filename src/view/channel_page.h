// A station's channel files as one tab of the viewer: a channel switch above the section of
// the channel chosen. Each channel keeps its own section, picks and undo history; the page
// shows one at a time. A file that is not one of a station's channel files is a page of its
// own, without the switch.
#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QStackedWidget;

namespace obscut {

class StationTab;

// What groups channel files into one page: "<folder>/line1ch.sgy" for ".../line1ch2.sgy",
// and the channel's name ("2"); for any other file its own path and an empty name.
struct ChannelOfStation {
  QString station;
  QString channel;
};
ChannelOfStation ChannelOf(const QString& path);

class ChannelPage : public QWidget {
  Q_OBJECT

 public:
  explicit ChannelPage(QString station, QWidget* parent = nullptr);

  const QString& station() const { return station_; }
  // Takes `tab` (the section of channel `channel`) among the channels, in channel order.
  void Add(StationTab* tab, const QString& channel);
  int Count() const;
  StationTab* Section(int index) const;
  StationTab* Current() const;
  int IndexOf(const StationTab* tab) const;
  void SetCurrent(int index);
  // The channel switch, shown when there are two channels or more.
  QComboBox& channelSwitch() const { return *switch_; }

 signals:
  void currentChanged();

 private:
  QString station_;
  QComboBox* switch_ = nullptr;
  QWidget* switchRow_ = nullptr;
  QStackedWidget* stack_ = nullptr;
};

}  // namespace obscut
