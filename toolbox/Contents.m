% B-spline curve plug-ins.
% Version 1.0.0 22-Dec-2026
%
% Curves (compiled plug-ins)
%   curvepoint    - Points of a B-spline curve at a row of parameters.
%   curvediff     - Derivative of a B-spline curve, as a curve of degree D-1.
%   curverefine   - Insert knots into a B-spline curve, keeping its shape.
%   curveraise    - Raise the degree of a B-spline curve, keeping its shape.
%
% Surfaces (an m-file over the plug-ins)
%   surfacepoint  - Points of a tensor-product B-spline surface on a grid.
%
% Recipes (rational curves, derivatives, chains of calls, surfaces, many curves)
%   bsplinecurves - Recipes for B-spline curves: NURBS, derivatives, surfaces.
%
% All cores and more machines (m-files over the plug-ins, the host's parallel
% engine and the Slurm scheduler)
%   curveparallel - Run a B-spline curve plug-in in parallel processes.
%   curveslurm    - Run a B-spline curve plug-in as a Slurm job array.
%
% Trying them
%   curvedemo     - Demonstrate the B-spline curve plug-ins on a sample curve.
%
% Building them from a source tree, and checking a build
%   build_plugins - Compile the B-spline curve plug-ins with the host's mex.
%   plugin_flags  - Compiler flags that keep the plug-ins' documented bits.
%   curvecheck    - Check a build of the B-spline plug-ins on their examples.
%
% A curve is its degree d, its control points P (DIM x NC, one column per point)
% and its knot vector K (NC+D+1 non-decreasing values). Every plug-in checks its
% input before it allocates anything. A wrong number of arguments or results
% gets the plug-in's count message ("curvepoint: Four inputs required", ...),
% which carries no identifier; every other rejection has one, such as
% curvepoint:knots.

% SPDX-License-Identifier: BSD-3-Clause
