// SPDX-License-Identifier: BSD-3-Clause
#include "kernel/column_matrix.h"

#include <cstddef>

#include "host/host.h"

namespace {

// An empty view (cols <= 0) still gets one entry, so that entry 0 always has room and the
// allocation count does not depend on the size; it is never dereferenced.
std::size_t pointer_count(int cols) { return cols > 0 ? static_cast<std::size_t>(cols) : 1; }

ColumnView pointer_array(int cols) {
  return static_cast<ColumnView>(mxMalloc(pointer_count(cols) * sizeof(double*)));
}

// Entry 0 is the block's start; each further entry is the previous one advanced by rows.
void set_columns(ColumnView view, double* block, int rows, int cols) {
  view[0] = block;
  for (int i = 1; i < cols; ++i) view[i] = view[i - 1] + rows;
}

}  // namespace

ColumnView column_view(const double* data, int rows, int cols) {
  ColumnView view = pointer_array(cols);
  set_columns(view, const_cast<double*>(data), rows, cols);
  return view;
}

ColumnView column_matrix(int rows, int cols) {
  ColumnView view = pointer_array(cols);
  const std::size_t elements = cols > 0 && rows > 0
      ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) : 0;
  set_columns(view, static_cast<double*>(mxMalloc(elements * sizeof(double))), rows, cols);
  return view;
}

void free_column_view(ColumnView view) { mxFree(view); }

void free_column_matrix(ColumnView view) {
  mxFree(view[0]);
  mxFree(view);
}
