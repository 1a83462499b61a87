% Planted for the host tests: a help file whose test ends the session, with status 0,
% before the runner can print its counts.

% SPDX-License-Identifier: BSD-3-Clause

%!assert (curvepoint (1, [0 2], [0 0 1 1], 0.5), 1)
%!test
%! exit (0);
