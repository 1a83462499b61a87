// curveraise through the stand-in host, from arguments built out of the fuzz bytes.
#include <algorithm>
#include <cstdint>

#include "fuzz_support.h"

namespace {
const standin::Plugin& plugin() {
  static const standin::Plugin loaded(PLUGIN_PATH);
  return loaded;
}

// Mostly a small increment, sometimes one at or past the table's limit.
double increment(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return fuzz::value(in);
    case 1: return in.ConsumeIntegralInRange<int>(90, 110);
    default: return in.ConsumeIntegralInRange<int>(-1, 6);
  }
}

// A clamped knot vector, sometimes with one knot moved to repeat or unclamp a value.
std::vector<double> knots(FuzzedDataProvider& in, int nc, int d) {
  if (d < 0 || in.ConsumeIntegralInRange<int>(0, 4) == 0)
    return fuzz::values(in, in.ConsumeIntegralInRange<size_t>(0, 24));
  std::vector<double> K = fuzz::clamped_knots(in, nc, d);
  if (!K.empty() && in.ConsumeBool()) {
    const size_t i = in.ConsumeIntegralInRange<size_t>(0, K.size() - 1);
    K[i] = in.ConsumeBool() ? K[std::min(i + 1, K.size() - 1)] : K[i > 0 ? i - 1 : 0];
  }
  if (in.ConsumeIntegralInRange<int>(0, 5) == 0) K.push_back(K.empty() ? 0.0 : K.back());
  return K;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int d = in.ConsumeIntegralInRange<int>(-1, 7);
  const int dim = in.ConsumeIntegralInRange<int>(0, 4);
  const int nc = in.ConsumeIntegralInRange<int>(0, 14);
  const std::vector<double> K = knots(in, nc, d);
  const double degree = in.ConsumeIntegralInRange<int>(0, 7) == 0 ? fuzz::value(in) : d;
  const double t = increment(in);
  const int shape = in.ConsumeIntegralInRange<int>(0, 6);

  standin::Array args[] = {
      fuzz::maybe_wrong(in, standin::scalar(degree)),
      fuzz::maybe_wrong(in, standin::matrix(dim, nc, fuzz::values(in, size_t(dim) * nc))),
      fuzz::maybe_wrong(in, shape == 0   ? standin::column(K)
                            : shape == 1 && K.size() % 2 == 0
                                ? standin::matrix(2, K.size() / 2, K)
                                : standin::row(K)),
      fuzz::maybe_wrong(in, standin::scalar(t)),
  };
  const int nargs =
      in.ConsumeIntegralInRange<int>(0, 9) == 0 ? in.ConsumeIntegralInRange<int>(0, 5) : 4;
  std::vector<const mxArray*> argv;
  for (int i = 0; i < nargs && i < 4; ++i) argv.push_back(args[i].get());
  if (nargs == 5) argv.push_back(args[3].get());
  const int nlhs = fuzz::result_count(in, 2);

  const standin::Call call = plugin().call(nlhs, argv);
  fuzz::check_call(call);
  if (call.failed) return 0;
  if (call.count(standin::Service::CreateDoubleMatrix) != (nlhs == 2 ? 2u : 1u))
    fuzz::fail("the knots created without a slot for them, or not created when asked for");
  // Only a real double curve gets this far: its sizes and values are the arguments'.
  const mxArray* Q = call.slots[0].get();
  fuzz::check_written(Q);
  const size_t rows = standin::rows(args[1].get());
  if (standin::rows(Q) != rows) fuzz::fail("points with the wrong number of rows");
  // The end points are copied: equal, or both NaN.
  auto same = [](double a, double b) { return a == b || (a != a && b != b); };
  const std::vector<double> P = standin::values(args[1].get());
  const std::vector<double> R = standin::values(Q);
  if (!std::equal(P.begin(), P.begin() + rows, R.begin(), same) ||
      !std::equal(P.end() - rows, P.end(), R.end() - rows, same))
    fuzz::fail("the end points moved");
  if (nlhs == 2) {
    const mxArray* Kh = call.slots[1].get();
    fuzz::check_written(Kh);
    const size_t raised = static_cast<size_t>(degree) + static_cast<size_t>(t);
    if (standin::cols(Kh) != standin::cols(Q) + raised + 1)
      fuzz::fail("the knot count does not follow the point count");
    const std::vector<double> knots_out = standin::values(Kh);
    if (knots_out.front() != K.front() || knots_out.back() != K[standin::cols(args[1].get())])
      fuzz::fail("the end knots moved");
  }
  return 0;
}
