// curverefine through the stand-in host, from arguments built out of the fuzz bytes.
#include <algorithm>
#include <cstdint>

#include "fuzz_support.h"

namespace {
const standin::Plugin& plugin() {
  static const standin::Plugin loaded(PLUGIN_PATH);
  return loaded;
}

// New knots: mostly sorted values in [K[d], K[nc]], ends and old knots included, so that
// the sweep runs; otherwise noise.
std::vector<double> new_knots(FuzzedDataProvider& in, const std::vector<double>& K, int d,
                              int nc, size_t count) {
  if (d < 0 || nc <= d || K.size() < size_t(nc) + 1 || in.ConsumeIntegralInRange<int>(0, 3) == 0)
    return fuzz::values(in, count);
  std::vector<double> X(count);
  for (double& x : X)
    x = in.ConsumeBool() ? K[in.ConsumeIntegralInRange<int>(d, nc)]
                         : K[d] + in.ConsumeProbability<double>() * (K[nc] - K[d]);
  std::sort(X.begin(), X.end());
  return X;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int d = in.ConsumeIntegralInRange<int>(-1, 7);
  const int dim = in.ConsumeIntegralInRange<int>(0, 4);
  const int nc = in.ConsumeIntegralInRange<int>(0, 12);
  const size_t nx = in.ConsumeIntegralInRange<size_t>(0, 10);
  std::vector<double> K = in.ConsumeIntegralInRange<int>(0, 4) != 0 && d >= 0
                              ? fuzz::clamped_knots(in, nc, d)
                              : fuzz::values(in, in.ConsumeIntegralInRange<size_t>(0, 20));
  const std::vector<double> X = new_knots(in, K, d, nc, nx);
  const double degree = in.ConsumeBool() ? d : fuzz::value(in);
  const int shape = in.ConsumeIntegralInRange<int>(0, 5);

  standin::Array args[] = {
      fuzz::maybe_wrong(in, standin::scalar(degree)),
      fuzz::maybe_wrong(in, standin::matrix(dim, nc, fuzz::values(in, size_t(dim) * nc))),
      fuzz::maybe_wrong(in, shape == 0 ? standin::column(K) : standin::row(K)),
      fuzz::maybe_wrong(in, shape == 1   ? standin::column(X)
                            : shape == 2 && nx % 2 == 0 ? standin::matrix(2, nx / 2, X)
                                                        : standin::row(X)),
  };
  const int nargs =
      in.ConsumeIntegralInRange<int>(0, 9) == 0 ? in.ConsumeIntegralInRange<int>(0, 5) : 4;
  std::vector<const mxArray*> argv;
  for (int i = 0; i < nargs; ++i) argv.push_back(args[std::min(i, 3)].get());
  const int nlhs = fuzz::result_count(in, 2);

  const standin::Call call = plugin().call(nlhs, argv);
  fuzz::check_call(call);
  if (!call.failed) {
    fuzz::check_written(call.slots[0].get());
    if (nlhs == 2) {
      const mxArray* knots = call.slots[1].get();
      fuzz::check_written(knots);
      // Accepted knots and new knots are sorted, so their merge must be too.
      const std::vector<double> merged = standin::values(knots);
      if (!std::is_sorted(merged.begin(), merged.end())) fuzz::fail("result knots out of order");
    }
  }
  return 0;
}
