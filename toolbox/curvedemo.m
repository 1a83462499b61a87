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
%       axes, legend and title. In Octave the plot goes through gnuplot, which
%       needs no display.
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
  original = layer(P, 'original control polygon', 'polygon');
  drawn = layer(curve, 'curve', 'curve');
  names = knot_names(K, knots);
  panels = {panel(sprintf('The curve (degree %d), its control polygon and knots', d), ...
                  'x', 'y', {original, drawn, layer(at_knots, 'knots', 'knots', names)})};

  if available('curvediff')
    [DP, DK] = curvediff(d, P, K);
    D = curvepoint(d - 1, DP, DK, U);
    fprintf('\n     u        x          y        dx/du      dy/du\n');
    fprintf('  %5.2f  %9.5f  %9.5f  %9.5f  %9.5f\n', [U; R; D]);
    panels{end + 1} = panel(sprintf('Its derivative (degree %d): the hodograph', d - 1), ...
                            'dx/du', 'dy/du', ...
                            {layer(DP, 'its control polygon', 'polygon'), ...
                             layer(curvepoint(d - 1, DP, DK, dense), 'derivative', 'curve'), ...
                             layer(curvepoint(d - 1, DP, DK, knots), 'at the knots', 'knots', ...
                                   names)});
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
                            {original, layer(RP, 'refined control polygon', 'new'), drawn});
  end

  if available('curveraise')
    [EP, EK] = curveraise(d, P, K, 1);
    report_change(sprintf('Raised to degree %d: %d control points', d + 1, size(EP, 2)), ...
                  curvepoint(d + 1, EP, EK, dense) - curve);
    panels{end + 1} = panel(sprintf('Degree raised to %d, %d control points', d + 1, ...
                                    size(EP, 2)), 'x', 'y', ...
                            {original, layer(EP, 'raised control polygon', 'new'), drawn});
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

function p = panel(heading, xname, yname, layers)
  p = struct('heading', heading, 'xname', xname, 'yname', yname, 'layers', {layers});
end

% Plots the panels two to a row in an invisible figure, each on its own scale, and prints
% the figure as SVG. In Octave without a display the plot goes through gnuplot.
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
  fig = figure('Visible', 'off', 'Color', 'w', 'PaperUnits', 'inches', ...
               'PaperPosition', [0 0 11 8.5], 'PaperSize', [11 8.5], ...
               'DefaultAxesFontName', 'Helvetica', 'DefaultTextFontName', 'Helvetica');
  columns = min(2, numel(panels));
  rows = ceil(numel(panels) / columns);
  for i = 1:numel(panels)
    subplot(rows, columns, i);
    draw_panel(panels{i});
  end
  print(fig, file, '-dsvg');
  close(fig);
end

% One panel: its layers, then room above them for the legend, which sits at the top.
function draw_panel(p)
  red = [0.80 0.25 0.12];
  styles = struct( ...
    'polygon', {{'--o', 'Color', [0.55 0.55 0.55], 'MarkerSize', 4}}, ...
    'new', {{'-o', 'Color', red, 'MarkerSize', 3, 'MarkerFaceColor', red}}, ...
    'curve', {{'-', 'Color', [0.12 0.37 0.75], 'LineWidth', 2}}, ...
    'knots', {{'s', 'Color', 'k', 'MarkerSize', 3, 'MarkerFaceColor', 'k'}});
  hold on;
  handles = zeros(1, numel(p.layers));
  for i = 1:numel(p.layers)
    l = p.layers{i};
    handles(i) = plot(l.points(1, :), l.points(2, :), styles.(l.kind){:});
    for j = 1:numel(l.names)
      text(l.points(1, j), l.points(2, j), ['  ' l.names{j}], 'FontSize', 8, ...
           'VerticalAlignment', 'top');
    end
  end
  hold off;
  points = cell2mat(cellfun(@(l) l.points, p.layers, 'UniformOutput', false));
  low = min(points, [], 2);
  high = max(points, [], 2);
  pad = 0.05 * (high - low);
  named = any(cellfun(@(l) ~isempty(l.names), p.layers));
  xlim([low(1) - pad(1), high(1) + (1 + 2 * named) * pad(1)]);   % room for the names
  ylim([low(2) - pad(2), high(2) + 0.15 * numel(p.layers) * (high(2) - low(2))]);
  grid on;
  box on;
  title(p.heading, 'FontWeight', 'bold');
  xlabel(p.xname);
  ylabel(p.yname);
  legend(handles, cellfun(@(l) l.label, p.layers, 'UniformOutput', false), ...
         'Location', 'north');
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
%!          "original control polygon", "refined control polygon", "raised control polygon", ...
%!          "knots", "u = 1 (double)", "Degree raised to 4, 12 control points"}
%!   assert (any (strcmp (words, w{1})), ["the gallery lacks '" w{1} "'"]);
%! endfor
%! assert (sum (! isnan (str2double (words))) >= 20);   # tick labels on every panel
