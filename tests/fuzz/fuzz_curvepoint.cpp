// curvepoint through the stand-in host, from arguments built out of the fuzz bytes.
#include <cstdint>

#include "fuzz_support.h"

namespace {
const standin::Plugin& plugin() {
  static const standin::Plugin loaded(PLUGIN_PATH);
  return loaded;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int d = in.ConsumeIntegralInRange<int>(-1, 7);
  const int dim = in.ConsumeIntegralInRange<int>(0, 4);
  const int nc = in.ConsumeIntegralInRange<int>(0, 12);
  const int nu = in.ConsumeIntegralInRange<int>(0, 12);
  const bool valid_knots = in.ConsumeBool();
  std::vector<double> K = valid_knots && d >= 0 ? fuzz::clamped_knots(in, nc, d)
                                                : fuzz::values(in, in.ConsumeIntegralInRange<size_t>(0, 20));
  const double degree = in.ConsumeBool() ? d : fuzz::value(in);

  standin::Array args[] = {
      fuzz::maybe_wrong(in, standin::scalar(degree)),
      fuzz::maybe_wrong(in, standin::matrix(dim, nc, fuzz::values(in, size_t(dim) * nc))),
      fuzz::maybe_wrong(in, in.ConsumeBool() ? standin::row(K) : standin::column(K)),
      fuzz::maybe_wrong(in, in.ConsumeBool() ? standin::row(fuzz::values(in, nu))
                                             : standin::column(fuzz::values(in, nu))),
  };
  const int nargs = in.ConsumeIntegralInRange<int>(0, 9) == 0 ? in.ConsumeIntegralInRange<int>(0, 4) : 4;
  std::vector<const mxArray*> argv;
  for (int i = 0; i < nargs; ++i) argv.push_back(args[i].get());
  const int nlhs = fuzz::result_count(in, 1);

  const standin::Call call = plugin().call(nlhs, argv);
  fuzz::check_call(call);
  if (!call.failed) fuzz::check_written(call.slots[0].get());
  return 0;
}
