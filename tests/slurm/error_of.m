% err = error_of(f): the error that f() raises; fails when it raises none.

% SPDX-License-Identifier: BSD-3-Clause

function err = error_of(f)
  err = [];
  try
    f();
  catch err
  end_try_catch
  assert (! isempty (err), "accepted");
end
