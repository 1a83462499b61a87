% Planted for the host tests: a help file with a test block that does not parse.

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! assert (curvepoint (1, [0 2], [0 0 1 1], 0.5), 1;
