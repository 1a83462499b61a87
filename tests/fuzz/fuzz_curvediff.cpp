// curvediff through the stand-in host, from arguments built out of the fuzz bytes.
#include <algorithm>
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
  // Valid knots, valid ones cut short or lengthened (a degree that does not fit), or noise.
  std::vector<double> K;
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
      if (d >= 0) K = fuzz::clamped_knots(in, nc, d);
      K.resize(std::max<size_t>(K.size() + in.ConsumeIntegralInRange<size_t>(0, 4), 2) - 2, 1.0);
      break;
    case 1:
      if (d >= 0) K = fuzz::clamped_knots(in, nc, d);
      break;
    default:
      K = fuzz::values(in, in.ConsumeIntegralInRange<size_t>(0, 20));
  }
  const double degree = in.ConsumeBool() ? d : fuzz::value(in);
  const int shape = in.ConsumeIntegralInRange<int>(0, 5);

  standin::Array args[] = {
      fuzz::maybe_wrong(in, standin::scalar(degree)),
      fuzz::maybe_wrong(in, standin::matrix(dim, nc, fuzz::values(in, size_t(dim) * nc))),
      fuzz::maybe_wrong(in, shape == 0   ? standin::column(K)
                            : shape == 1 && K.size() % 2 == 0
                                ? standin::matrix(2, K.size() / 2, K)
                                : standin::row(K)),
  };
  const int nargs =
      in.ConsumeIntegralInRange<int>(0, 9) == 0 ? in.ConsumeIntegralInRange<int>(0, 4) : 3;
  std::vector<const mxArray*> argv;
  for (int i = 0; i < nargs; ++i) argv.push_back(args[std::min(i, 2)].get());
  const int nlhs = fuzz::result_count(in, 2);

  const standin::Call call = plugin().call(nlhs, argv);
  fuzz::check_call(call);
  if (!call.failed) {
    fuzz::check_written(call.slots[0].get());
    if (nlhs == 2) fuzz::check_written(call.slots[1].get());
  }
  return 0;
}
