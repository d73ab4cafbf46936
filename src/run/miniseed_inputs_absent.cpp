// The builds without libmseed (Windows): no miniSEED input.
#include "run/miniseed_inputs.h"

namespace obscut {

bool MiniseedSupported() {
  return false;
}

Result<OpenedMiniseed> OpenMiniseed(const std::vector<std::string>& paths,
                                    const MiniseedChoice& choice, ShotTableSource& shotTable,
                                    float minTime, float maxTime) {
  (void)paths;
  (void)choice;
  (void)shotTable;
  (void)minTime;
  (void)maxTime;
  return Result<OpenedMiniseed>::Failed(
      "This build of obscut reads no miniSEED (libmseed is not built for Windows); convert "
      "miniSEED recordings with the Linux or macOS build");
}

}  // namespace obscut
