% Planted for the host tests: a help file whose test fails, and fails while processes
% of the parallel package that it started are still running, as a failing curveparallel
% test leaves them (the runner must end them, else Octave's exit can hang).

% SPDX-License-Identifier: BSD-3-Clause

%!assert (curvepoint (1, [0 2], [0 0 1 1], 0.5), 1)
%!test
%! pkg load parallel
%! halves = parcellfun (2, @(u) curvepoint (1, [0 2], [0 0 1 1], u), {0.25, 0.75});
%! assert (halves, [0.5 1.5] + eps);
%! parcellfun_set_nproc (0);
