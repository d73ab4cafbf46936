// Where a run puts what the cutting of each shot gives: its log lines into the processing log,
// the headers and the traces into the SEG-Y output set.
#pragma once

#include "cut/shot_window.h"
#include "run/processing_log.h"
#include "segy/output/segy_output_set.h"
#include "shots/shot_table.h"

namespace obscut {

class ShotRecording : public ShotReceiver {
 public:
  // Everything referred to must outlive the recording. `decimals` are the shot table's, which
  // hold the current shot line's when its trace is written.
  ShotRecording(ProcessingLog& log, SegyOutputSet& outputs, const ShotTableHeader& table,
                const ShotTableDecimals& decimals)
      : log_(log), outputs_(outputs), table_(table), decimals_(decimals) {}

  void LogShotStep(const ShotStep& step, const ShotRecord& shot,
                   const std::string& filePath) override;
  void WriteOutputHeaders(const Recording& recording, std::size_t segment,
                          std::uint16_t samplesPerTrace) override;
  Status WriteTrace(const ShotRecord& shot, const ChannelBuffers& window) override;

 private:
  ProcessingLog& log_;
  SegyOutputSet& outputs_;
  const ShotTableHeader& table_;
  const ShotTableDecimals& decimals_;
};

}  // namespace obscut
