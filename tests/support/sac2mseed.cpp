/*
 * Runs sac2mseed in the scratch folder to turn a SAC file into miniSEED, and ends this function
 * with a test failure when the tool was not found, exits non-zero or leaves no output file.
 */
#include "support/sac2mseed.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_process.h"

namespace obscut::testing {

void ConvertWithSac2mseed(const ScratchDir& dir, const std::string& sac, const std::string& out,
                          int encoding, int recordLength) {
  // A configured path containing NOTFOUND marks the tool as absent.
  ASSERT_TRUE(std::string(OBSCUT_SAC2MSEED_PATH).find("NOTFOUND") == std::string::npos)
      << "sac2mseed is missing: install Debian's sac2mseed (scripts/install-deps.sh)";
  ProcessRequest request;
  request.program = OBSCUT_SAC2MSEED_PATH;
  request.arguments = {
      "-e", std::to_string(encoding), "-r", std::to_string(recordLength), "-s", "1", "-o", out,
      sac};
  request.folder = dir.path();
  const ProcessResult result = RunProcess(request);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  // An exit code of 0 is not enough on its own: the output file must also exist.
  ASSERT_TRUE(std::filesystem::exists(out)) << result.out << result.err;
}

}  // namespace obscut::testing
