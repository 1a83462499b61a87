// SPDX-License-Identifier: BSD-3-Clause
// Column views over column-major blocks of doubles.
//
// A ColumnView is an array of pointers to the starts of the columns of one block, so that
// element (r, c) of a rows x cols block is view[c][r], and control point i of a dim x nc
// matrix is view[i]. A view carries no sizes: its maker knows them.
#pragma once

#include <cstddef>

using ColumnView = double**;

// The same addressing, columns[i], computed from a plain column-major block of columns of
// dim values: no pointer array, so nothing to allocate. T is double or const double.
template <class T>
struct Columns {
  T* base;
  int dim;
  T* operator[](int i) const { return base + static_cast<std::ptrdiff_t>(dim) * i; }
};

// view[i] = data + i*rows for i = 0..cols-1; owns only its pointer array (one allocation).
// The view neither owns nor copies data; callers that pass read-only data only read it.
ColumnView column_view(const double* data, int rows, int cols);

// A rows x cols scratch matrix owning one uninitialised block: two allocations, the
// pointer array first, then the block.
ColumnView column_matrix(int rows, int cols);

// Releases the pointer array only; the block the view points into is untouched.
void free_column_view(ColumnView view);

// Releases the block (through entry 0), then the pointer array.
void free_column_matrix(ColumnView view);
