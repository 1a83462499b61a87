% Planted for the package test: a host test that passes in the source tree and fails in
% the installed package, which holds no README. tests/planted/faulty_package.sh adds
% these lines to the package's surfacepoint.m.

% SPDX-License-Identifier: BSD-3-Clause

%!assert (exist (fullfile (fileparts (which ("surfacepoint")), "..", "README.md"), "file"), 2)
