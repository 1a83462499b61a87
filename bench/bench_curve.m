function c = bench_curve(kind, d, dim, nc)
% c = bench_curve(KIND, D, DIM, NC): a clamped curve of degree D with NC random control
% points in [-1, 1] of DIM coordinates and knots from 0 (fields d, P, K). KIND:
%   'uniform'   interior knots 1, 2, ..., NC - D - 1;
%   'random'    at sorted uniform random values;
%   'multiple'  at such values each repeated a random 1..D times;
%   'uneven'    knot gaps uniform between 0.5 and 1.5 of their mean;
%   'close'     uniform, but every second interior knot 1e-3 after the one before: the
%               sweep's removal weights grow.
% The same arguments give the same curve in every run.

% SPDX-License-Identifier: BSD-3-Clause

  c = uniform_curve(d, dim, nc);
  switch kind
    case {'random', 'multiple'}
      c = random_knots(c, nc, kind);
    case 'uneven'
      rand('state', 3);
      ends = cumsum(0.5 + rand(1, nc - d));
      c.K = [zeros(1, d + 1), ends(1:end - 1), ends(end) * ones(1, d + 1)];
    case 'close'
      c.K(d + 3:2:nc) = c.K(d + 2:2:nc - 1) + 1e-3;
  end
end

function c = uniform_curve(d, dim, nc)
  rand('seed', 1);
  c.d = d;
  c.P = 2 * rand(dim, nc) - 1;
  c.K = [zeros(1, d), 0:(nc - d), (nc - d) * ones(1, d)];
end

% As many interior knots as a clamped curve of nc points has. The knots come from the
% Mersenne twister ('state'): the older generator ('seed') has too few bits for 1e4
% values to stay distinct.
function c = random_knots(c, nc, kind)
  d = c.d;
  rand('state', 3);
  n = nc - d - 1;
  copies = ones(1, n);
  if strcmp(kind, 'multiple')
    copies = 1 + floor(d * rand(1, n));
    copies = copies(1:find(cumsum(copies) >= n, 1));
    copies(end) = copies(end) - (sum(copies) - n);
  end
  values = sort(rand(1, numel(copies))) * (nc - d);
  c.K(d + 2:nc) = repelem(values, copies);
end
