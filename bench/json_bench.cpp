// Reading JSON: the game's reader beside RapidJSON, nlohmann::json and
// simdjson on the same documents, in one run, and the game's writer.
//   json_bench [benchmark flags] [DATA_DIR]
// DATA_DIR (twitter, canada, citm_catalog) defaults to $KELTO_BENCH_DATA, then
// <source>/../shared/data; the shared documents never enter the repository.
// default_save and text_bank are the game's own save template and English bank.
//
// Benchmarks are named parse/<document>/<reader>. Each iteration parses the
// whole document into the reader's own tree and frees it again, as a caller
// that reads a document once does. RapidJSON and nlohmann::json run with
// their default settings; simdjson's DOM parser is kept across iterations (its
// intended use) and its input is padded once, before timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>

#include "engine/json/json.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Document {
  std::string name;
  std::string text;
  simdjson::padded_string padded;
};

std::vector<std::unique_ptr<Document>>& documents() {
  static std::vector<std::unique_ptr<Document>> docs;  // kept alive for the registered lambdas
  return docs;
}

void finish(benchmark::State& state, const Document& doc) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.text.size()));
}

void parseKelto(benchmark::State& state, const Document* doc) {
  for (auto _ : state) {
    kelto::JsonParseResult r = kelto::parseJson(doc->text);
    if (!r.ok()) state.SkipWithError(r.error->toString().c_str());
    benchmark::DoNotOptimize(r);
  }
  finish(state, *doc);
}

void parseRapidjson(benchmark::State& state, const Document* doc) {
  for (auto _ : state) {
    rapidjson::Document d;
    d.Parse(doc->text.data(), doc->text.size());
    if (d.HasParseError()) state.SkipWithError("rapidjson: parse error");
    benchmark::DoNotOptimize(d);
  }
  finish(state, *doc);
}

void parseNlohmann(benchmark::State& state, const Document* doc) {
  for (auto _ : state) {
    nlohmann::json j = nlohmann::json::parse(doc->text, nullptr, false);
    if (j.is_discarded()) state.SkipWithError("nlohmann: parse error");
    benchmark::DoNotOptimize(j);
  }
  finish(state, *doc);
}

void parseSimdjson(benchmark::State& state, const Document* doc) {
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element e;
    if (parser.parse(doc->padded).get(e)) state.SkipWithError("simdjson: parse error");
    benchmark::DoNotOptimize(e);
  }
  finish(state, *doc);
}

void writeKelto(benchmark::State& state, const Document* doc) {
  kelto::JsonValue value = kelto::parseJson(doc->text).value;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = kelto::writeJson(value);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Every reader reads every document for a moment, untimed, before the
// benchmarks start: otherwise the first benchmark of a run (the game's reader
// on the first document) also pays for the process's cold start (its first
// repetition ran 15 to 35 % slower than the next ones, whichever reader
// came first).
void warmUp() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  simdjson::dom::parser parser;
  while (std::chrono::steady_clock::now() < until) {
    for (const auto& doc : documents()) {
      benchmark::DoNotOptimize(kelto::parseJson(doc->text));
      rapidjson::Document d;
      d.Parse(doc->text.data(), doc->text.size());
      benchmark::DoNotOptimize(d);
      benchmark::DoNotOptimize(nlohmann::json::parse(doc->text, nullptr, false));
      simdjson::dom::element e;
      benchmark::DoNotOptimize(parser.parse(doc->padded).get(e));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string dir;
  if (argc > 1) dir = argv[1];
  else if (const char* env = std::getenv("KELTO_BENCH_DATA")) dir = env;
  else dir = std::string(KELTO_SOURCE_DIR) + "/../shared/data";
  const std::string assets = KELTO_SOURCE_ASSETS;

  const std::pair<const char*, std::string> files[] = {
      {"twitter", dir + "/twitter.json"},
      {"canada", dir + "/canada.json"},
      {"citm_catalog", dir + "/citm_catalog.json"},
      {"default_save", assets + "/Data/DefaultSave.json"},
      {"text_bank", assets + "/Text/Kelto English.json"},
  };
  for (const auto& [name, path] : files) {
    auto doc = std::make_unique<Document>();
    doc->name = name;
    doc->text = readFile(path);
    if (doc->text.empty()) {
      std::fprintf(stderr, "json_bench: cannot read %s\n", path.c_str());
      return 1;
    }
    doc->padded = simdjson::padded_string(doc->text);
    documents().push_back(std::move(doc));
  }
  // Readers of one document side by side, so their ratios come from one stretch of the run.
  for (const auto& doc : documents()) {
    const Document* d = doc.get();
    std::string base = "parse/" + d->name + "/";
    benchmark::RegisterBenchmark((base + "kelto").c_str(), parseKelto, d);
    benchmark::RegisterBenchmark((base + "rapidjson").c_str(), parseRapidjson, d);
    benchmark::RegisterBenchmark((base + "nlohmann").c_str(), parseNlohmann, d);
    benchmark::RegisterBenchmark((base + "simdjson").c_str(), parseSimdjson, d);
  }
  for (const auto& doc : documents())
    benchmark::RegisterBenchmark(("write/" + doc->name).c_str(), writeKelto, doc.get());
  warmUp();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
