// obscut-mseed-index-bench FILE...: the record index of each miniSEED file, timed, with its
// records and the header bytes it read (see README.md). Not a test.
#include <chrono>
#include <cstdio>

#include "mseed/record_index.h"
#include "platform/file_error.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const auto start = std::chrono::steady_clock::now();
    try {
      const obscut::Result<obscut::mseed::MiniseedIndex> index =
          obscut::mseed::IndexMiniseedFile(argv[i]);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!index.ok()) {
        std::printf("%s: refused after %.3f s: %s\n", argv[i], seconds, index.message().c_str());
        continue;
      }
      std::printf("%s: %zu records, %lld bytes, %lld header bytes examined, %.3f s\n", argv[i],
                  index.value().records.size(), static_cast<long long>(index.value().file_size),
                  static_cast<long long>(index.value().bytes_examined), seconds);
    } catch (const obscut::FileError& error) {
      std::printf("%s\n", error.what());
      return 1;
    }
  }
  return 0;
}
