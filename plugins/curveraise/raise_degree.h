// Degree elevation of a clamped B-spline curve.
#pragma once

#include <cstdint>

// The room raise_degree needs in each of its caller's buffers: (t + 1) * nc control
// points and (t + 1) * nk knots, the most that raising by t can write. Exact in 64 bits
// for any int count and t >= 0.
constexpr std::int64_t raise_room(std::int64_t count, int t) {
  return (std::int64_t{t} + 1) * count;
}

// The same curve written with degree ph = d + t: every distinct knot value gains t copies,
// and nh + 1 = nc + t*(s + 1) control points come out, s the number of distinct interior
// knot values. Method: degree elevation through Bezier segments in one sweep (Piegl and
// Tiller, The NURBS Book, algorithm A5.9).
//   P   dim x nc control points, column-major     K   knots; exactly K[0..nc+d] are read
//   nk  knot count as the entry measured it (sizes Kh; not read here)
//   nh  receives the index of the last new control point
//   Q   room for dim x raise_room(nc, t) doubles; dim x (nh+1) written, column-major
//   Kh  room for raise_room(nk, t) doubles; Kh[0..nh+d+t+1] written
// The entry guarantees 1 <= d, 0 <= t, d + t <= 100, nc >= d + 1, raise_room(nc, t) and
// nh + d + t + 2 within int, K non-decreasing and finite, K[0] = ... = K[d] < K[d+1],
// K[nc-1] < K[nc] = ... = K[nc+d], and no interior value more than d times. Returns 0.
int raise_degree(int d, const double* P, int dim, int nc, const double* K, int nk, int t,
                 int* nh, double* Q, double* Kh);
