% yes = has(text, pattern): whether text holds a match of the regular expression pattern.

% SPDX-License-Identifier: BSD-3-Clause

function yes = has(text, pattern)
  yes = ! isempty (regexp (text, pattern, "once"));
end
