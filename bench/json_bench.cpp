// Reading and writing large JSON documents. The documents live in the shared
// data folder beside the source tree, never in the repository:
//   json_bench [benchmark flags] [DATA_DIR]
// DATA_DIR defaults to $KELTO_BENCH_DATA, then <source>/../shared/data.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/json.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string>& documents() {
  static std::vector<std::string> docs;  // kept alive for the registered lambdas
  return docs;
}

void benchParse(benchmark::State& state, const std::string* text) {
  for (auto _ : state) {
    kelto::JsonParseResult r = kelto::parseJson(*text);
    benchmark::DoNotOptimize(r);
    if (!r.ok()) state.SkipWithError(r.error->toString().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

void benchWrite(benchmark::State& state, const std::string* text) {
  kelto::JsonValue value = kelto::parseJson(*text).value;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = kelto::writeJson(value);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string dir;
  if (argc > 1) dir = argv[1];
  else if (const char* env = std::getenv("KELTO_BENCH_DATA")) dir = env;
  else dir = std::string(KELTO_SOURCE_DIR) + "/../shared/data";

  const char* names[] = {"twitter", "canada", "citm_catalog"};
  documents().reserve(std::size(names));
  for (const char* name : names) {
    std::string text = readFile(dir + "/" + name + ".json");
    if (text.empty()) {
      std::fprintf(stderr, "json_bench: cannot read %s/%s.json\n", dir.c_str(), name);
      return 1;
    }
    documents().push_back(std::move(text));
    const std::string* doc = &documents().back();
    benchmark::RegisterBenchmark((std::string("parse/") + name).c_str(), benchParse, doc)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("write/") + name).c_str(), benchWrite, doc)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
