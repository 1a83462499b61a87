// SPDX-License-Identifier: BSD-3-Clause
#include "standin_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>

using standin::class_name;
using standin::Event;
using standin::Kind;
using standin::Service;

struct mxArray {
  Kind kind;
  bool complex;
  bool sparse;
  std::size_t rows;
  std::size_t cols;
  double* data;  // exactly rows * cols doubles (null for an oversized array)
  std::vector<mwSize> dims;  // rows, then cols unfolded into the trailing dimensions
};

namespace {

// A signalling NaN with a payload no computation produces.
constexpr std::uint64_t kMarkerBits = 0x7FF40000DEADBEEFull;

struct HostState {
  std::vector<Event> events;
  std::map<const void*, std::size_t> blocks;  // outstanding mxMalloc blocks and sizes
  std::set<const mxArray*> created;           // arrays created during the current call
  std::vector<standin::Warning> warnings;     // warnings of the current call
  std::vector<std::string> misuse;
};

HostState& host() {
  static HostState state;
  return state;
}

void record(Service service, const void* subject, std::size_t size = 0, std::size_t rows = 0,
            std::size_t cols = 0) {
  host().events.push_back(Event{service, subject, size, rows, cols});
}

void misuse(const std::string& what) { host().misuse.push_back(what); }

// What the real host does with an error message: end the call.
struct HostError {
  std::string id;
  std::string message;
};

// A message as the host's printf-like services form it.
std::string formatted(const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  return text;
}

void fill_marker(double* data, std::size_t count) {
  std::fill(data, data + count, standin::unwritten_marker());
}

mxArray* new_array(Kind kind, std::size_t rows, std::size_t cols, bool with_data) {
  mxArray* array = new mxArray{kind, false, false, rows, cols, nullptr, {rows, cols}};
  if (with_data) {
    // malloc(0) still gives a distinct block, so an empty array has a data pointer, as
    // in the real host, and any read through it is out of bounds.
    array->data = static_cast<double*>(std::malloc(rows * cols * sizeof(double)));
    std::fill(array->data, array->data + rows * cols, 0.0);
  }
  return array;
}

void delete_array(mxArray* array) {
  std::free(array->data);
  delete array;
}

}  // namespace

// ---- The host services -------------------------------------------------------------

extern "C" {

void mexErrMsgTxt(const char* message) {
  record(Service::ErrMsgTxt, message);
  throw HostError{"", message};
}

void mexErrMsgIdAndTxt(const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  record(Service::ErrMsgIdAndTxt, id);
  throw HostError{id, text};
}

// The real host shows the text and goes on.
void mexWarnMsgIdAndTxt(const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  record(Service::WarnMsgIdAndTxt, id);
  host().warnings.push_back({id, text});
}

double mxGetScalar(const mxArray* array) {
  record(Service::GetScalar, array);
  if (array->kind != Kind::Double)
    misuse("mxGetScalar of a " + std::string(class_name(array->kind)));
  if (array->rows * array->cols == 0 || !array->data) {
    misuse("mxGetScalar of an empty array");
    return 0.0;
  }
  return array->data[0];
}

double* mxGetPr(const mxArray* array) {
  record(Service::GetPr, array);
  if (array->kind != Kind::Double) {
    misuse("mxGetPr of a " + std::string(class_name(array->kind)));
    return nullptr;
  }
  return array->data;
}

std::size_t mxGetM(const mxArray* array) {
  record(Service::GetM, array);
  return array->rows;
}

std::size_t mxGetN(const mxArray* array) {
  record(Service::GetN, array);
  return array->cols;
}

mwSize mxGetNumberOfDimensions(const mxArray* array) {
  record(Service::GetNumberOfDimensions, array);
  return array->dims.size();
}

const mwSize* mxGetDimensions(const mxArray* array) {
  record(Service::GetDimensions, array);
  return array->dims.data();
}

mxArray* mxCreateDoubleMatrix(mwSize rows, mwSize cols, mxComplexity complexity) {
  if (complexity != mxREAL) misuse("mxCreateDoubleMatrix of a complex matrix");
  mxArray* array = new_array(Kind::Double, rows, cols, true);
  fill_marker(array->data, rows * cols);
  host().created.insert(array);
  record(Service::CreateDoubleMatrix, array, 0, rows, cols);
  return array;
}

void* mxMalloc(std::size_t bytes) {
  void* block = std::malloc(bytes);
  fill_marker(static_cast<double*>(block), bytes / sizeof(double));
  host().blocks[block] = bytes;
  record(Service::Malloc, block, bytes);
  return block;
}

void mxFree(void* block) {
  record(Service::Free, block);
  if (!block) return;
  auto found = host().blocks.find(block);
  if (found == host().blocks.end()) {
    misuse("mxFree of a block that is not allocated");
    return;
  }
  host().blocks.erase(found);
  std::free(block);
}

void mxDestroyArray(mxArray* array) {
  record(Service::DestroyArray, array);
  if (!array) return;
  host().created.erase(array);
  delete_array(array);
}

bool mxIsDouble(const mxArray* array) {
  record(Service::IsDouble, array);
  return array->kind == Kind::Double;
}

bool mxIsComplex(const mxArray* array) {
  record(Service::IsComplex, array);
  return array->complex;
}

bool mxIsSparse(const mxArray* array) {
  record(Service::IsSparse, array);
  return array->sparse;
}

const char* mxGetClassName(const mxArray* array) {
  record(Service::GetClassName, array);
  return class_name(array->kind);
}

}  // extern "C"

// ---- The test side -----------------------------------------------------------------

namespace standin {

const char* class_name(Kind kind) {
  switch (kind) {
    case Kind::Double: return "double";
    case Kind::Single: return "single";
    case Kind::Int8: return "int8";
    case Kind::Int32: return "int32";
    case Kind::Logical: return "logical";
    case Kind::Char: return "char";
    case Kind::Cell: return "cell";
    case Kind::Struct: return "struct";
    case Kind::FunctionHandle: return "function_handle";
  }
  return "unknown";
}

std::ostream& operator<<(std::ostream& out, Service service) {
  static const char* const names[] = {
      "mexErrMsgTxt", "mexErrMsgIdAndTxt", "mexWarnMsgIdAndTxt", "mxGetScalar", "mxGetPr",
      "mxGetM", "mxGetN", "mxCreateDoubleMatrix", "mxMalloc", "mxFree", "mxDestroyArray",
      "mxIsDouble", "mxIsComplex", "mxIsSparse", "mxGetClassName", "mxGetNumberOfDimensions",
      "mxGetDimensions"};
  return out << names[static_cast<int>(service)];
}

const std::vector<Event>& recorded() { return host().events; }
void clear_record() { host().events.clear(); }
std::size_t outstanding_blocks() { return host().blocks.size(); }

void ArrayDeleter::operator()(mxArray* array) const { delete_array(array); }

Array matrix(std::size_t rows, std::size_t cols, const std::vector<double>& column_major) {
  if (column_major.size() != rows * cols) throw std::invalid_argument("matrix: size mismatch");
  Array array(new_array(Kind::Double, rows, cols, true));
  std::copy(column_major.begin(), column_major.end(), array->data);
  return array;
}

Array row(const std::vector<double>& values) { return matrix(1, values.size(), values); }
Array column(const std::vector<double>& values) { return matrix(values.size(), 1, values); }
Array scalar(double value) { return matrix(1, 1, {value}); }

Array of_kind(Kind kind, std::size_t rows, std::size_t cols) {
  return Array(new_array(kind, rows, cols, true));
}

Array complex_matrix(std::size_t rows, std::size_t cols) {
  Array array(new_array(Kind::Double, rows, cols, true));
  array->complex = true;
  return array;
}

Array sparse_matrix(std::size_t rows, std::size_t cols) {
  Array array(new_array(Kind::Double, rows, cols, true));
  array->sparse = true;
  return array;
}

Array oversized(std::size_t rows, std::size_t cols) {
  return Array(new_array(Kind::Double, rows, cols, false));
}

Array array_of(const std::vector<std::size_t>& dims, const std::vector<double>& column_major) {
  std::size_t trailing = 1;
  for (std::size_t i = 1; i < dims.size(); ++i) trailing *= dims[i];
  Array array(new_array(Kind::Double, dims.at(0), trailing, true));
  array->dims.assign(dims.begin(), dims.end());
  std::copy(column_major.begin(), column_major.end(), array->data);
  return array;
}

std::size_t rows(const mxArray* array) { return array->rows; }
std::size_t cols(const mxArray* array) { return array->cols; }

std::vector<double> values(const mxArray* array) {
  return std::vector<double>(array->data, array->data + array->rows * array->cols);
}

double unwritten_marker() {
  double marker;
  std::memcpy(&marker, &kMarkerBits, sizeof marker);
  return marker;
}

bool unwritten(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == kMarkerBits;
}

std::size_t Call::count(Service service) const {
  return static_cast<std::size_t>(std::count_if(
      events.begin(), events.end(), [service](const Event& e) { return e.service == service; }));
}

Plugin::Plugin(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  name_ = path.substr(slash == std::string::npos ? 0 : slash + 1);
  name_ = name_.substr(0, name_.find('.'));
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error(std::string("cannot load plug-in: ") + dlerror());
  entry_ = reinterpret_cast<void (*)(int, mxArray*[], int, const mxArray*[])>(
      dlsym(handle_, "mexFunction"));
  if (!entry_) throw std::runtime_error("plug-in has no mexFunction: " + path);
}

Plugin::~Plugin() { dlclose(handle_); }

Call Plugin::call(int nlhs, const std::vector<const mxArray*>& args) const {
  HostState& state = host();
  state.events.clear();
  state.created.clear();
  state.warnings.clear();
  state.misuse.clear();
  const std::map<const void*, std::size_t> blocks_before = state.blocks;

  // Exactly max(nlhs, 1) slots, and one guard entry past them that must stay untouched.
  const std::size_t handed = static_cast<std::size_t>(std::max(nlhs, 1));
  mxArray* const guard = reinterpret_cast<mxArray*>(&state);
  std::vector<mxArray*> slots(handed + 1, nullptr);
  slots[handed] = guard;
  std::vector<const mxArray*> argv(args);

  Call call;
  call.function = name_;
  try {
    entry_(nlhs, slots.data(), static_cast<int>(argv.size()), argv.data());
  } catch (const HostError& error) {
    call.failed = true;
    call.id = error.id;
    call.message = error.message;
  }
  call.slot_overrun = slots[handed] != guard;
  for (std::size_t i = 0; i < handed; ++i) {
    state.created.erase(slots[i]);
    call.slots.emplace_back(slots[i]);
  }
  // What the host would not own is counted and then reclaimed, as the real host reclaims
  // a call's memory, so that one faulty call does not disturb the next.
  call.stray_arrays = state.created.size();
  for (const mxArray* stray : state.created) delete_array(const_cast<mxArray*>(stray));
  state.created.clear();
  for (auto it = state.blocks.begin(); it != state.blocks.end();) {
    if (blocks_before.count(it->first)) {
      ++it;
      continue;
    }
    ++call.outstanding;
    std::free(const_cast<void*>(it->first));
    it = state.blocks.erase(it);
  }
  call.events = state.events;
  call.warnings = state.warnings;
  call.misuse = state.misuse;
  return call;
}

std::string matlab_message(const Call& call) { return call.message; }

std::string octave_message(const Call& call) {
  std::string text = call.message;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return call.function + ": " + text;
}

}  // namespace standin
