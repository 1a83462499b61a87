// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/stable_raise.h"

#include <algorithm>
#include <cstddef>

#include "host/host.h"
#include "kernel/column_matrix.h"
#include "plugins/curveraise/knot_insertion.h"

namespace {

// The scratch of the raising steps, one block. Points are columns of dim doubles.
struct Steps {
  int dim;
  double* W;   // dim x nf: the curve between steps (with Q, in turns)
  double* Wk;  // nf + d + t + 1 knots beside it (with Kh, in turns)
  double* R;   // dim x (nf + 1): the curve refined for one residue
  double* Rk;  // nf + d + t + 3 knots of that refinement
  double* X;   // nf + d + t + 3: the knots inserted for it
};

// tau' from tau: every run of equal values one longer. Returns L + s + 2.
int widen(const double* tau, int L, double* wide) {
  int n = 0;
  for (int i = 0; i < L; ++i) {
    wide[n++] = tau[i];
    if (i + 1 == L || tau[i + 1] != tau[i]) wide[n++] = tau[i];
  }
  return n;
}

// tau' without its positions congruent to k (mod p), each end padded back to q + 1 = p
// copies where it lost two. pad receives the copies added at the start. Returns the count.
int leave_out(const double* wide, int nw, int p, int k, double* kept, int* pad) {
  int n = 0;
  *pad = k == 0 ? 1 : 0;  // positions 0 and p both left out
  if (*pad) kept[n++] = wide[0];
  for (int j = 0; j < nw; ++j)
    if (j % p != k) kept[n++] = wide[j];
  if ((nw - p - 1) % p == k) kept[n++] = wide[nw - 1];
  return n;
}

// X = kept minus tau, as sorted multisets (tau is contained in kept). Returns the count.
int inserted_knots(const double* kept, int nk, const double* tau, int L, double* X) {
  int nx = 0;
  int j = 0;
  for (int i = 0; i < nk; ++i) {
    if (j < L && kept[i] == tau[j]) {
      ++j;
    } else {
      X[nx++] = kept[i];
    }
  }
  return nx;
}

// One raise by one of the degree-q curve (Pc: dim x N, tau: N + q + 1 knots) into
// (Pn: dim x N', taun: N' + q + 2 knots). Returns N'.
int raise_by_one(int q, const double* Pc, int N, const double* tau, double* Pn, double* taun,
                 const Steps& s) {
  const int p = q + 1;
  const int L = N + q + 1;
  const int nw = widen(tau, L, taun);
  const int np = nw - p - 1;
  const int dim = s.dim;
  const Columns<double> out{Pn, dim};
  const Columns<const double> in{Pc, dim};
  // Each term is scaled before it is added, so that no sum of p terms overflows where
  // the average would not.
  const double share = 1.0 / p;
  for (int k = 0; k < p; ++k) {
    int pad = 0;
    const int nk = leave_out(taun, nw, p, k, s.Rk, &pad);
    const int nx = inserted_knots(s.Rk, nk, tau, L, s.X);
    Columns<const double> R = in;
    if (nx > 0) {
      insert_knot_row(q, Pc, dim, N, tau, s.X, nx, s.R, s.Rk);
      R.base = s.R;
    }
    // Window i leaves out its one position congruent to k; the knots of tau' before the
    // window lose (i + 1 - k + p - 1) / p of theirs.
    for (int i = 0; i < np; ++i) {
      const int m = i - (i + 1 - k + p - 1) / p + pad;
      const double* from = R[m];
      double* to = out[i];
      if (k == 0) {
        for (int c = 0; c < dim; ++c) to[c] = from[c] * share;
      } else {
        for (int c = 0; c < dim; ++c) to[c] = to[c] + from[c] * share;
      }
    }
  }
  // The clamped ends are the curve's end points: copies, where p equal shares summed
  // need not give the point back.
  std::copy(in[0], in[0] + dim, out[0]);
  std::copy(in[N - 1], in[N - 1] + dim, out[np - 1]);
  return np;
}

}  // namespace

int stable_raise(int d, const double* P, int dim, int nc, const double* K, int t, double* Q,
                 double* Kh) {
  const int nk = nc + d + 1;
  if (t == 0) {
    std::copy(P, P + static_cast<std::ptrdiff_t>(dim) * nc, Q);
    std::copy(K, K + nk, Kh);
    return nc - 1;
  }
  const int s = distinct_interior_values(d, nc, K);
  const int nf = nc + t * (s + 1);
  const int lf = nf + d + t + 1;
  const std::size_t points = static_cast<std::size_t>(dim) * nf;
  const std::size_t doubles = points + lf + (points + dim) + 2 * (static_cast<std::size_t>(lf) + 2);
  double* block = static_cast<double*>(mxMalloc(doubles * sizeof(double)));
  Steps w{dim, block, block + points, nullptr, nullptr, nullptr};
  w.R = w.Wk + lf;
  w.Rk = w.R + points + dim;
  w.X = w.Rk + lf + 2;
  // Step j writes Q and Kh when t - j is even, so that the last one lands there.
  const double* Pc = P;
  const double* tau = K;
  int N = nc;
  for (int j = 1; j <= t; ++j) {
    const bool last_buffer = (t - j) % 2 == 0;
    double* Pn = last_buffer ? Q : w.W;
    double* taun = last_buffer ? Kh : w.Wk;
    N = raise_by_one(d + j - 1, Pc, N, tau, Pn, taun, w);
    Pc = Pn;
    tau = taun;
  }
  mxFree(block);
  return N - 1;
}
