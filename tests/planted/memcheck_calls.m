% Planted for the memory check: one call of curvepoint, made against the plug-in of
% tests/planted/memcheck_fault.cpp, which computes it with an uninitialised read and an
% invalid write in our sources.

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! curvepoint (3, [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2], [0 0 0 0 0.5 1 1 2.25 3 3 3 3], [0 0.5 1 3]);
