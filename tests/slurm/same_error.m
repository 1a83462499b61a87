% same_error(err, expected): err and expected have the same identifier and message.

% SPDX-License-Identifier: BSD-3-Clause

function same_error(err, expected)
  assert ({err.identifier, err.message}, {expected.identifier, expected.message});
end
