function s = yes_no(x)
% s = yes_no(X): 'yes' where X holds, else 'no', for the bench's tables.

% SPDX-License-Identifier: BSD-3-Clause

  s = 'no';
  if x
    s = 'yes';
  end
end
