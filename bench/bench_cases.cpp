// SPDX-License-Identifier: BSD-3-Clause
#include "bench/bench_cases.h"

#include <fstream>
#include <stdexcept>

namespace {

std::vector<double> read_doubles(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::vector<double> values(static_cast<size_t>(in.tellg()) / sizeof(double));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(values.data()),
          static_cast<std::streamsize>(values.size() * sizeof(double)));
  return values;
}

// The case file's header and arrays, in the order bench/write_host_cases.m writes them.
void read_case(const std::string& file, BenchCase& c) {
  const std::vector<double> raw = read_doubles(file);
  constexpr size_t kHead = 8;
  if (raw.size() < kHead) throw std::runtime_error(file + " has no header");
  c.d = static_cast<int>(raw[0]);
  c.dim = static_cast<int>(raw[1]);
  c.nc = static_cast<int>(raw[2]);
  const size_t nk = static_cast<size_t>(raw[3]), nu = static_cast<size_t>(raw[4]);
  c.step = static_cast<int>(raw[5]);
  c.m = static_cast<int>(raw[6]);
  c.t = static_cast<int>(raw[7]);
  const size_t np = static_cast<size_t>(c.dim) * c.nc;
  if (raw.size() != kHead + np + nk + nu) throw std::runtime_error(file + " is not whole");
  const auto p = raw.begin() + kHead, k = p + np, u = k + nk;
  c.P.assign(p, k);
  c.K.assign(k, u);
  c.U.assign(u, raw.end());
}

}  // namespace

std::vector<BenchCase> read_cases(const std::string& case_dir) {
  std::ifstream index(case_dir + "/index.txt");
  if (!index) throw std::runtime_error("cannot read " + case_dir + "/index.txt");
  std::vector<BenchCase> cases;
  BenchCase c;
  while (index >> c.id >> c.plugin) {
    read_case(case_dir + "/" + c.id + ".case", c);
    cases.push_back(c);
  }
  return cases;
}

BenchCase curve_prefix(const BenchCase& c, int m) {
  BenchCase p = c;
  p.nc = m;
  p.P.resize(static_cast<size_t>(c.dim) * m);
  p.K.assign(c.K.begin(), c.K.begin() + m);
  p.K.insert(p.K.end(), static_cast<size_t>(c.d) + 1, c.K[m]);
  return p;
}
