// The data text reader (game data, saves, `tolvar data`). Whatever it reads, the tools' views of it
// must be producible, and a text it writes back must read again to the same entries.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "core/data/DataError.h"
#include "core/data/DataTools.h"
#include "core/data/TextLoader.h"

using namespace tolvar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Dictionary dictionary;
  try {
    TextLoader::LoadText(fuzz::AsText(data, size), dictionary);
  } catch (const DataError& e) {
    (void)DescribeDataError("fuzz.txt", e);
    return 0;
  }
  (void)DumpAsJson(dictionary);
  std::string resaved;
  try {
    resaved = ResaveText(dictionary);
  } catch (const DataError&) {
    return 0;  // an entry the writer refuses (named in the error) is not written back
  }
  Dictionary again;
  TextLoader::LoadText(resaved, again);  // a DataError here escapes: the writer wrote what it cannot read
  if (ResaveText(again) != resaved) {
    std::fprintf(stderr, "written back differently on the second round:\n%s\n", resaved.c_str());
    std::abort();
  }
  return 0;
}
