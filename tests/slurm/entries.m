% names = entries(folder): the entries of a folder but . and .., read as names; {} when
% there are none (or no folder).

% SPDX-License-Identifier: BSD-3-Clause

function names = entries(folder)
  names = {};
  if (exist (folder, "dir"))
    names = setdiff (readdir (folder)', {".", ".."});
  endif
  if (isempty (names))
    names = {};
  endif
end
