%CURVEDEMO Demonstrate the B-spline curve plug-ins on a sample curve.
%   CURVEDEMO(OUTDIR) evaluates a planar cubic B-spline curve with curvepoint, prints
%   a short table of parameters and points, and writes an SVG picture of the curve with
%   its control polygon to OUTDIR/curve.svg. OUTDIR defaults to the current folder.
%
%   Example
%     curvedemo(tempdir)
%
%   See also CURVEPOINT.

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

  fprintf('Sample curve: degree %d, %d control points, knots [%s]\n', d, size(P, 2), ...
          strtrim(sprintf('%g ', K)));
  U = linspace(K(d + 1), K(end - d), 7);
  R = curvepoint(d, P, K, U);
  fprintf('\n     u        x          y\n');
  fprintf('  %5.2f  %9.5f  %9.5f\n', [U; R]);

  curve = curvepoint(d, P, K, linspace(K(d + 1), K(end - d), 400));
  file = fullfile(outdir, 'curve.svg');
  write_svg(file, {panel('B-spline curve (degree 3) and its control polygon', ...
                         {layer(P, '#999999', true), layer(curve, '#1f5fbf', false)})});
  fprintf('\nPicture: %s\n', file);
end

% One drawn polyline: points 2 x n, colour, and whether its vertices are marked.
function l = layer(points, colour, marked)
  l = struct('points', points, 'colour', colour, 'marked', marked);
end

function p = panel(title, layers)
  p = struct('title', title, 'layers', {layers});
end

% Writes the panels side by side, each scaled to fit its own box.
function write_svg(file, panels)
  box = 420;
  margin = 30;
  fid = fopen(file, 'w');
  if fid < 0
    error('curvedemo:file', 'curvedemo: cannot write %s', file);
  end
  width = numel(panels) * box;
  fprintf(fid, '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n', width, box + 20);
  fprintf(fid, '<rect width="100%%" height="100%%" fill="white"/>\n');
  for i = 1:numel(panels)
    x0 = (i - 1) * box;
    fprintf(fid, '<text x="%d" y="20" font-family="sans-serif" font-size="13">%s</text>\n', ...
            x0 + 10, panels{i}.title);
    all = cell2mat(cellfun(@(l) l.points, panels{i}.layers, 'UniformOutput', false));
    lo = min(all, [], 2);
    span = max(max(all, [], 2) - lo);
    scale = (box - 2 * margin) / max(span, eps);
    to_x = @(x) x0 + margin + (x - lo(1)) * scale;
    to_y = @(y) box - margin + 20 - (y - lo(2)) * scale;
    for l = panels{i}.layers
      q = l{1};
      fprintf(fid, '<polyline fill="none" stroke="%s" stroke-width="1.5" points="', q.colour);
      fprintf(fid, '%.2f,%.2f ', [to_x(q.points(1, :)); to_y(q.points(2, :))]);
      fprintf(fid, '"/>\n');
      if q.marked
        fprintf(fid, ['<circle cx="%.2f" cy="%.2f" r="3" fill="' q.colour '"/>\n'], ...
                [to_x(q.points(1, :)); to_y(q.points(2, :))]);
      end
    end
  end
  fprintf(fid, '</svg>\n');
  fclose(fid);
end
