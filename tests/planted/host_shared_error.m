% Planted for the host tests: a help file whose %!shared block fails. Octave's test
% counts only the blocks after it, and these pass without its variables.

% SPDX-License-Identifier: BSD-3-Clause

%!shared P, K
%! P = [0 1 3; 0 2 0];
%! K = [0 0 0 1 1 1];
%! error ("planted: the shared curve cannot be built");
%!assert (curvepoint (1, [0 2], [0 0 1 1], 0.5), 1)
%!assert (curvepoint (1, [0 2], [0 0 1 1], 1), 2)
