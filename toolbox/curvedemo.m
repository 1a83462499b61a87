% Demonstrate the B-spline curve plug-ins on a sample curve.
%
%   CURVEDEMO(OUTDIR) takes a planar cubic B-spline curve with a double knot and
%     - evaluates it with curvepoint and prints a table of parameters, points
%       and first derivatives (curvediff, then curvepoint on the derivative
%       curve);
%     - inserts a knot in the middle of every span with curverefine and raises
%       the degree by one with curveraise, and prints how far each new curve
%       strays from the original over 1000 parameters;
%     - plots four panels in an invisible figure and prints them to
%       OUTDIR/curves.svg: the curve with its control polygon and its knots, its
%       derivative as the hodograph (dx/du against dy/du), and the refined and
%       the raised control polygons over the original, each panel with its own
%       axes, legend and title; the panels of the curve with one scale for x
%       and y. Each legend sits in a corner the lines leave free and each knot's
%       name where it crosses no line. In Octave the plot goes through gnuplot,
%       which needs no display.
%   OUTDIR defaults to the current folder. Plug-ins that are not built are
%   skipped.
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
  % The cubic with a double knot that the tests use (tests/support/fixtures.h,
  % cubic_2d): only C1 at the double knot u = 1, uneven spans elsewhere.
  d = 3;
  P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
  K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
  lo = K(d + 1);
  hi = K(end - d);
  fprintf('Sample curve: degree %d, %d control points, knots [%s]\n', d, size(P, 2), ...
          strtrim(sprintf('%g ', K)));

  U = linspace(lo, hi, 7);
  R = curvepoint(d, P, K, U);
  dense = linspace(lo, hi, 1000);
  curve = curvepoint(d, P, K, dense);
  knots = unique(K(d + 1:end - d));
  at_knots = curvepoint(d, P, K, knots);
  original = layer(P, 'original polygon', 'polygon');
  drawn = layer(curve, 'curve', 'curve');
  names = knot_names(K, knots);
  panels = {panel(sprintf('The curve (degree %d), its control polygon and knots', d), ...
                  'x', 'y', {layer(P, 'control polygon', 'polygon'), drawn, ...
                             layer(at_knots, 'knots', 'knots', names)}, ...
                  true)};

  if available('curvediff')
    [DP, DK] = curvediff(d, P, K);
    D = curvepoint(d - 1, DP, DK, U);
    fprintf('\n     u        x          y        dx/du      dy/du\n');
    fprintf('  %5.2f  %9.5f  %9.5f  %9.5f  %9.5f\n', [U; R; D]);
    panels{end + 1} = panel(sprintf('Its derivative (degree %d): the hodograph', d - 1), ...
                            'dx/du', 'dy/du', ...
                            {layer(DP, 'control polygon', 'polygon'), ...
                             layer(curvepoint(d - 1, DP, DK, dense), 'derivative', 'curve'), ...
                             layer(curvepoint(d - 1, DP, DK, knots), 'at the knots', 'knots', ...
                                   names)}, false);
  else
    fprintf('\n     u        x          y\n');
    fprintf('  %5.2f  %9.5f  %9.5f\n', [U; R]);
  end

  if available('curverefine')
    X = (knots(1:end - 1) + knots(2:end)) / 2;
    [RP, RK] = curverefine(d, P, K, X);
    report_change(sprintf('Refined: %d new knots, %d control points', numel(X), size(RP, 2)), ...
                  curvepoint(d, RP, RK, dense) - curve);
    panels{end + 1} = panel(sprintf('Refined: a knot in every span, %d control points', ...
                                    size(RP, 2)), 'x', 'y', ...
                            {original, layer(RP, 'refined polygon', 'new'), drawn}, ...
                            true);
  end

  if available('curveraise')
    [EP, EK] = curveraise(d, P, K, 1);
    report_change(sprintf('Raised to degree %d: %d control points', d + 1, size(EP, 2)), ...
                  curvepoint(d + 1, EP, EK, dense) - curve);
    panels{end + 1} = panel(sprintf('Degree raised to %d, %d control points', d + 1, ...
                                    size(EP, 2)), 'x', 'y', ...
                            {original, layer(EP, 'raised polygon', 'new'), drawn}, ...
                            true);
  end

  file = fullfile(outdir, 'curves.svg');
  draw_gallery(file, panels);
  fprintf('\nGallery: %s\n', file);
end

function ok = available(name)
  ok = exist(name) == 3;
end

function report_change(what, difference)
  fprintf('%s; the curve moves by at most %.2g\n', what, max(abs(difference(:))));
end

% 'u = 0.5', 'u = 1 (double)', ...: a name for each distinct knot, an interior one that
% is repeated marked as such.
function names = knot_names(K, knots)
  names = cell(1, numel(knots));
  for i = 1:numel(knots)
    names{i} = sprintf('u = %g', knots(i));
    if i > 1 && i < numel(knots) && sum(K == knots(i)) == 2
      names{i} = [names{i} ' (double)'];
    end
  end
end

% One drawn set of points (2 x n), its legend entry, how it is drawn and, optionally, a
% name beside each point.
function l = layer(points, label, kind, names)
  if nargin < 4
    names = {};
  end
  l = struct('points', points, 'label', label, 'kind', kind, 'names', {names});
end

% One panel: its title, axis names, layers, and whether its axes share one scale (where
% the shape matters).
function p = panel(heading, xname, yname, layers, equal)
  p = struct('heading', heading, 'xname', xname, 'yname', yname, 'layers', {layers}, ...
             'equal', equal);
end

% Plots the panels two to a row in an invisible figure, each on its own scale, and prints
% the figure as SVG. In Octave without a display the plot goes through gnuplot. The sizes
% are those of a 10 x 7.5 inch page, which the README shows 900 pixels wide.
function draw_gallery(file, panels)
  if exist('OCTAVE_VERSION', 'builtin')
    [status, ~] = system([gnuplot_binary() ' --version 2>&1']);
    if status ~= 0
      error('curvedemo:gnuplot', ['curvedemo: the gallery is plotted through gnuplot, ' ...
            'which does not run here (Debian package gnuplot-nox); %s is not written'], file);
    end
    warning('off', 'Octave:gnuplot-graphics', 'local');
    warning('off', 'print:nogs', 'local');   % an SVG needs no Ghostscript
    toolkit = graphics_toolkit();
    graphics_toolkit('gnuplot');
    restore = onCleanup(@() graphics_toolkit(toolkit));
  end
  page = [10 7.5];
  fig = figure('Visible', 'off', 'Color', 'w', 'PaperUnits', 'inches', ...
               'PaperPosition', [0 0 page], 'PaperSize', page, ...
               'DefaultAxesFontName', 'Helvetica', 'DefaultTextFontName', 'Helvetica', ...
               'DefaultAxesFontSize', 11, 'DefaultTextFontSize', 11);
  columns = min(2, numel(panels));
  rows = ceil(numel(panels) / columns);
  for i = 1:numel(panels)
    subplot(rows, columns, i);
    draw_panel(panels{i}, page * 72);
  end
  print(fig, file, '-dsvg');
  close(fig);
end

% One panel: its layers within a margin, its legend in the top corner where it covers
% nothing (the limits grow upward as far as that needs), and the names beside their
% points where they cross no line. page is the figure's size in points.
function draw_panel(p, page)
  red = [0.80 0.25 0.12];
  styles = struct( ...
    'polygon', {{'--o', 'Color', [0.50 0.50 0.50], 'MarkerSize', 5, 'LineWidth', 1}}, ...
    'new', {{'-o', 'Color', red, 'MarkerSize', 4, 'MarkerFaceColor', red, 'LineWidth', 1}}, ...
    'curve', {{'-', 'Color', [0.12 0.37 0.75], 'LineWidth', 2.5}}, ...
    'knots', {{'s', 'Color', 'k', 'MarkerSize', 5, 'MarkerFaceColor', 'k'}});
  hold on;
  handles = zeros(1, numel(p.layers));
  for i = 1:numel(p.layers)
    l = p.layers{i};
    handles(i) = plot(l.points(1, :), l.points(2, :), styles.(l.kind){:});
  end
  hold off;
  grid on;
  box on;
  title(p.heading, 'FontWeight', 'bold', 'FontSize', 12);
  xlabel(p.xname);
  ylabel(p.yname);
  labels = cellfun(@(l) l.label, p.layers, 'UniformOutput', false);
  shape = panel_points(page);
  drawn = cell2mat(cellfun(@dense_points, p.layers, 'UniformOutput', false));
  legend_size = [5.6 * max(cellfun(@numel, labels)) + 60, 17 * numel(labels) + 8] ./ shape;
  [low, high, corner] = panel_limits(drawn, p.equal, shape, legend_size);
  xlim([low(1) high(1)]);
  ylim([low(2) high(2)]);
  if p.equal
    daspect([1 1 1]);
  end
  % Names stay clear of everything drawn and of the legend, in the panel's unit square.
  to_unit = @(xy) (xy - low) ./ (high - low);
  drawn = to_unit(drawn);
  left = strcmp(corner, 'northwest');
  boxes = [left * 0 + ~left * (1 - legend_size(1)); 1 - legend_size(2); ...
           left * legend_size(1) + ~left * 1; 1];
  char_size = [6.2, 12] ./ shape;   % 10-point text: a character's width, a line's height
  for i = 1:numel(p.layers)
    l = p.layers{i};
    for j = 1:numel(l.names)
      b = place_name(to_unit(l.points(:, j)), numel(l.names{j}), char_size, drawn, boxes);
      boxes(:, end + 1) = b;
      at = low + (b(1:2) + b(3:4)) / 2 .* (high - low);
      text(at(1), at(2), l.names{j}, 'FontSize', 10, 'HorizontalAlignment', 'center', ...
           'VerticalAlignment', 'middle');
      % A name set off from its point is tied to it by a thin line to its box's edge.
      point = to_unit(l.points(:, j));
      edge = min(max(point, b(1:2)), b(3:4));
      if norm(edge - point) > 1.5 * char_size(2)
        tie = low + [point, edge] .* (high - low);
        line(tie(1, :), tie(2, :), 'Color', [0.35 0.35 0.35], 'LineWidth', 0.5);
      end
    end
  end
  legend(handles, labels, 'Location', corner, 'FontSize', 10);
end

% The data's box with a margin of a twelfth of its size on every side, its top raised
% where the legend (its size a share of the panel's) needs room above the points under
% it, in the top corner that needs less; with one scale for both axes, widened about its
% middle to the panel's shape (width, height in points).
function [low, high, corner] = panel_limits(xy, equal, shape, legend_size)
  low = min(xy, [], 2);
  high = max(xy, [], 2);
  span = max(high - low, 1e-9 * max(1, max(abs(xy(:)))));
  low = low - span / 12;
  high = high + span / 12;
  corners = {'northeast', 'northwest'};
  top = zeros(1, 2);
  for k = 1:2
    width = legend_size(1) * (high(1) - low(1));
    if k == 1
      under = xy(1, :) >= high(1) - width;
    else
      under = xy(1, :) <= low(1) + width;
    end
    highest = max([xy(2, under), low(2)]) + span(2) / 24;
    top(k) = max(high(2), low(2) + (highest - low(2)) / (1 - legend_size(2)));
  end
  [high(2), k] = min(top);
  corner = corners{k};
  if equal
    extent = high - low;
    scale = max(extent ./ shape(:));
    grow = (scale * shape(:) - extent) / 2;
    low = low - grow;
    high = high + grow;
  end
end

% The plot area of one panel of a two-by-two page, in points: the subplot's share less
% the room for its ticks, axis names and title (measured on the printed page).
function shape = panel_points(page)
  shape = [0.5 * page(1) - 125, 0.5 * page(2) - 88];
end

% The points of a layer, and for lines, 40 more along each segment: what a name must not
% cover.
function xy = dense_points(l)
  xy = l.points;
  if ~strcmp(l.kind, 'knots') && size(xy, 2) > 1
    t = linspace(0, 1, 40);
    a = xy(:, 1:end - 1);
    b = xy(:, 2:end);
    xy = [kron(a, 1 - t) + kron(b, t), xy];
  end
end

% The box [x0; y0; x1; y1] (unit square) of a name of n characters beside the point at:
% of eight places around it, then eight twice and three times as far, the first whose
% box and a margin around it cover no drawn point and no other name and stay inside
% the frame, else the one that covers fewest.
function b = place_name(at, n, char_size, drawn, boxes)
  w = n * char_size(1);
  h = char_size(2);
  gap = 0.5 * char_size(2);
  margin = 0.3 * [char_size(:); char_size(:)] .* [-1; -1; 1; 1];
  directions = [1 0; 1 1; 0 1; -1 1; -1 0; -1 -1; 0 -1; 1 -1]';
  directions = [directions, 2 * directions, 3 * directions];
  best = Inf;
  for k = 1:size(directions, 2)
    c = directions(:, k);
    centre = at + sign(c) .* [w; h] / 2 + c * gap;
    candidate = [centre - [w; h] / 2; centre + [w; h] / 2];
    cost = covered(candidate + margin, drawn) + 100 * overlaps(candidate + margin, boxes) ...
           + 1000 * outside(candidate, margin) + k / 100;
    if cost < best
      [best, b] = deal(cost, candidate);
    end
  end
end

% Whether the box leaves the frame: at its sides, or within twice the margin of its top
% and bottom, where gnuplot's text, drawn a little above its middle, would touch it.
function out = outside(b, margin)
  out = b(1) < 0 || b(3) > 1 || b(2) + 2 * margin(2) < 0 || b(4) + 2 * margin(4) > 1;
end

function n = covered(b, xy)
  n = sum(xy(1, :) >= b(1) & xy(1, :) <= b(3) & xy(2, :) >= b(2) & xy(2, :) <= b(4));
end

function n = overlaps(b, boxes)
  n = sum(boxes(1, :) < b(3) & boxes(3, :) > b(1) & boxes(2, :) < b(4) & boxes(4, :) > b(2));
end

% Host test: the demo prints its table and writes a gallery with axes, ticks, labels,
% legends and titles (gnuplot draws it unseen).
%!test
%! out = tempname ();
%! printed = evalc ("curvedemo (out)");
%! assert (! isempty (strfind (printed, "   0.00    0.00000    0.00000    6.00000   18.00000")));
%! moved = str2double ([regexp(printed, 'moves by at most (\S+)', "tokens"){:}]);
%! assert (numel (moved) == 2 && all (moved < 1e-13));
%! svg = fileread (fullfile (out, "curves.svg"));
%! confirm_recursive_rmdir (false, "local");
%! rmdir (out, "s");
%! words = strtrim ([regexp(svg, '<tspan[^>]*>([^<]*)</tspan>', "tokens"){:}]);
%! for w = {"Its derivative (degree 2): the hodograph", "dx/du", "dy/du", "x", "y", ...
%!          "control polygon", "original polygon", "refined polygon", "raised polygon", ...
%!          "knots", "u = 1 (double)", "Degree raised to 4, 12 control points"}
%!   assert (any (strcmp (words, w{1})), ["the gallery lacks '" w{1} "'"]);
%! endfor
%! assert (sum (! isnan (str2double (words))) >= 20);   # tick labels on every panel
