%CURVEDEMO Demonstrate the B-spline curve plug-ins on a sample curve.
%
%   CURVEDEMO(OUTDIR) takes a planar cubic B-spline curve and
%     - evaluates it with curvepoint and prints a table of parameters, points and
%       first derivatives (curvediff, then curvepoint on the derivative curve);
%     - inserts a knot in the middle of every span with curverefine and raises the
%       degree by one with curveraise, and prints how far each new curve strays from
%       the original over 1000 parameters;
%     - writes OUTDIR/curves.svg, one page with four labelled panels: the curve and its
%       control polygon, its derivative, the refined polygon and the raised polygon,
%       each drawn over the original.
%   OUTDIR defaults to the current folder. Plug-ins that are not built are skipped.
%
%   Example
%     curvedemo(tempdir)
%
%   See also CURVEPOINT, CURVEDIFF, CURVEREFINE, CURVERAISE.

% SPDX-License-Identifier: BSD-3-Clause

function curvedemo(outdir)
  if nargin < 1
    outdir = pwd;
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  d = 3;
  P = [0 1 3 4 5 6 8 9; 0 3 4 1 2 5 0 2];
  K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
  lo = K(d + 1);
  hi = K(end - d);
  fprintf('Sample curve: degree %d, %d control points, knots [%s]\n', d, size(P, 2), ...
          strtrim(sprintf('%g ', K)));

  U = linspace(lo, hi, 7);
  R = curvepoint(d, P, K, U);
  dense = linspace(lo, hi, 1000);
  curve = curvepoint(d, P, K, dense);
  gray = '#a0a0a0';
  blue = '#1f5fbf';
  red = '#c8401e';
  panels = {panel('The curve (degree 3) and its control polygon', ...
                  {layer(P, gray, true), layer(curve, blue, false)})};

  if available('curvediff')
    [DP, DK] = curvediff(d, P, K);
    D = curvepoint(d - 1, DP, DK, U);
    fprintf('\n     u        x          y        dx/du      dy/du\n');
    fprintf('  %5.2f  %9.5f  %9.5f  %9.5f  %9.5f\n', [U; R; D]);
    panels{end + 1} = panel('Its derivative (degree 2) and control polygon', ...
                            {layer(DP, gray, true), ...
                             layer(curvepoint(d - 1, DP, DK, dense), red, false)});
  else
    fprintf('\n     u        x          y\n');
    fprintf('  %5.2f  %9.5f  %9.5f\n', [U; R]);
  end

  if available('curverefine')
    inner = unique(K(d + 1:end - d));
    X = (inner(1:end - 1) + inner(2:end)) / 2;
    [RP, RK] = curverefine(d, P, K, X);
    report_change(sprintf('Refined: %d new knots, %d control points', numel(X), size(RP, 2)), ...
                  curvepoint(d, RP, RK, dense) - curve);
    panels{end + 1} = panel('Refined: a knot in every span (red) over the original', ...
                            {layer(P, gray, true), layer(RP, red, true), layer(curve, blue, false)});
  end

  if available('curveraise')
    [EP, EK] = curveraise(d, P, K, 1);
    report_change(sprintf('Raised to degree %d: %d control points', d + 1, size(EP, 2)), ...
                  curvepoint(d + 1, EP, EK, dense) - curve);
    panels{end + 1} = panel('Degree raised to 4 (red) over the original', ...
                            {layer(P, gray, true), layer(EP, red, true), layer(curve, blue, false)});
  end

  file = fullfile(outdir, 'curves.svg');
  write_svg(file, panels);
  fprintf('\nGallery: %s\n', file);
end

function ok = available(name)
  ok = exist(name) == 3;
end

function report_change(what, difference)
  fprintf('%s; the curve moves by at most %.2g\n', what, max(abs(difference(:))));
end

% One drawn polyline: points 2 x n, colour, and whether its vertices are marked.
function l = layer(points, colour, marked)
  l = struct('points', points, 'colour', colour, 'marked', marked);
end

function p = panel(title, layers)
  p = struct('title', title, 'layers', {layers});
end

% Writes the panels two to a row, each scaled to fit its own box.
function write_svg(file, panels)
  box = 440;
  columns = min(2, numel(panels));
  rows = ceil(numel(panels) / columns);
  fid = fopen(file, 'w');
  if fid < 0
    error('curvedemo:file', 'curvedemo: cannot write %s', file);
  end
  fprintf(fid, '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n', ...
          columns * box, rows * box);
  fprintf(fid, '<rect width="100%%" height="100%%" fill="white"/>\n');
  for i = 1:numel(panels)
    x0 = mod(i - 1, columns) * box;
    y0 = floor((i - 1) / columns) * box;
    write_panel(fid, panels{i}, x0, y0, box);
  end
  fprintf(fid, '</svg>\n');
  fclose(fid);
end

function write_panel(fid, p, x0, y0, box)
  margin = 30;
  top = 40;
  fprintf(fid, '<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#e0e0e0"/>\n', ...
          x0, y0, box, box);
  fprintf(fid, '<text x="%d" y="%d" font-family="sans-serif" font-size="13">%s</text>\n', ...
          x0 + 10, y0 + 22, p.title);
  all = cell2mat(cellfun(@(l) l.points, p.layers, 'UniformOutput', false));
  lo = min(all, [], 2);
  extent = max(all, [], 2) - lo;
  scale = min((box - 2 * margin) / max(extent(1), eps), (box - top - margin) / max(extent(2), eps));
  % Centre the drawing in the panel, y upward.
  left = x0 + (box - extent(1) * scale) / 2;
  bottom = y0 + top + (box - top - margin + extent(2) * scale) / 2;
  to_x = @(x) left + (x - lo(1)) * scale;
  to_y = @(y) bottom - (y - lo(2)) * scale;
  for l = p.layers
    q = l{1};
    xy = [to_x(q.points(1, :)); to_y(q.points(2, :))];
    fprintf(fid, '<polyline fill="none" stroke="%s" stroke-width="1.5" points="', q.colour);
    fprintf(fid, '%.2f,%.2f ', xy);
    fprintf(fid, '"/>\n');
    if q.marked
      fprintf(fid, ['<circle cx="%.2f" cy="%.2f" r="3" fill="' q.colour '"/>\n'], xy);
    end
  end
end
