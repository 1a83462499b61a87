// SPDX-License-Identifier: BSD-3-Clause
// The stand-in host: the host services of tests/standin/mex.h, recording every call, and
// a loader that opens a built plug-in with dlopen and calls its mexFunction the way the
// real host does (exactly max(result count, 1) result slots; an error message ends the
// call, a warning is kept and the call goes on). It shows what the real host cannot: the
// order of service calls, that every block is released once, that results land in the
// right slots and nothing is written past them.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "mex.h"

namespace standin {

enum class Service {
  ErrMsgTxt, ErrMsgIdAndTxt, WarnMsgIdAndTxt, GetScalar, GetPr, GetM, GetN,
  CreateDoubleMatrix, Malloc, Free, DestroyArray, IsDouble, IsComplex, IsSparse, GetClassName,
  GetNumberOfDimensions, GetDimensions
};
// The service's name in the host's API ("mxMalloc"), which test failures print.
std::ostream& operator<<(std::ostream& out, Service service);

// One call of a host service: the array asked about, created or destroyed, or the block
// allocated or freed; size is the byte count of an allocation, rows x cols of a creation.
struct Event {
  Service service;
  const void* subject;
  std::size_t size;
  std::size_t rows;
  std::size_t cols;
};

// Every service call since the last clear, in order. Kernel and worker tests read the
// allocator's part of it; the loader clears it at the start of each plug-in call.
const std::vector<Event>& recorded();
void clear_record();
// Blocks from mxMalloc not yet released.
std::size_t outstanding_blocks();

// Test arguments, owned by the test.
struct ArrayDeleter {
  void operator()(mxArray* array) const;
};
using Array = std::unique_ptr<mxArray, ArrayDeleter>;

enum class Kind { Double, Single, Int8, Int32, Logical, Char, Cell, Struct, FunctionHandle };
// Every kind above, for tests that go through them all.
constexpr Kind kKinds[] = {Kind::Double,  Kind::Single, Kind::Int8, Kind::Int32,
                           Kind::Logical, Kind::Char,   Kind::Cell, Kind::Struct,
                           Kind::FunctionHandle};
// The class name the host reports for an array of this kind.
const char* class_name(Kind kind);

Array matrix(std::size_t rows, std::size_t cols, const std::vector<double>& column_major);
Array row(const std::vector<double>& values);
Array column(const std::vector<double>& values);
Array scalar(double value);
Array of_kind(Kind kind, std::size_t rows, std::size_t cols);  // zero-filled, not double
Array complex_matrix(std::size_t rows, std::size_t cols);
Array sparse_matrix(std::size_t rows, std::size_t cols);
// A double matrix that claims the given sizes but holds no data: for size checks only.
Array oversized(std::size_t rows, std::size_t cols);
// A double array of the given dimensions (more than two: mxGetM gives the first, mxGetN
// the product of the others, as a real host folds them), holding column_major when given
// and zeros otherwise.
Array array_of(const std::vector<std::size_t>& dims, const std::vector<double>& column_major = {});

std::size_t rows(const mxArray* array);
std::size_t cols(const mxArray* array);
// The array's doubles in column-major order.
std::vector<double> values(const mxArray* array);
// Created matrices and new blocks start filled with this marker, a signalling NaN whose
// payload no computation produces, so that a test can tell an element that was never
// written. Worker tests fill their result buffers with it for the same reason.
double unwritten_marker();
bool unwritten(double value);

// A warning as the host received it.
struct Warning {
  std::string id;
  std::string message;
};

// One plug-in call as the host saw it.
struct Call {
  std::string function;         // the plug-in's name, as the host calls it
  bool failed = false;          // the call ended on an error message
  std::string id;               // its identifier ("" for mexErrMsgTxt)
  std::string message;          // its text, as the plug-in passed it
  std::vector<Warning> warnings;  // in the order they came
  std::vector<Array> slots;     // the max(result count, 1) result slots after the call
  std::vector<Event> events;    // every service call made during it
  bool slot_overrun = false;    // something was stored past the slots handed over
  std::size_t outstanding = 0;  // blocks still allocated at the end
  std::size_t stray_arrays = 0; // created arrays neither stored in a slot nor destroyed
  std::vector<std::string> misuse;  // services used wrongly (double free, data of a non-double...)

  std::size_t count(Service service) const;
};

// err.message as each host forms it from the text of the error that ended the call.
// MATLAB keeps the text as the plug-in passed it, a line feed at its end too; Octave puts
// "<plug-in>: " before it and drops one line feed at its end.
std::string matlab_message(const Call& call);
std::string octave_message(const Call& call);

class Plugin {
 public:
  explicit Plugin(const std::string& path);
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  Call call(int nlhs, const std::vector<const mxArray*>& args) const;

 private:
  std::string name_;
  void* handle_;
  void (*entry_)(int, mxArray*[], int, const mxArray*[]);
};

}  // namespace standin
