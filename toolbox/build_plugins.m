% Compile the B-spline curve plug-ins with the host's mex.
%
%   BUILD_PLUGINS compiles every plug-in of the source tree that holds this file
%   (curvepoint, curvediff, curverefine, curveraise) into the folder of this
%   file, and copies each plug-in's help file beside it. It runs in MATLAB and
%   in Octave.
%
%   BUILD_PLUGINS(OUTDIR) writes the plug-ins and their help files to OUTDIR
%   instead. BUILD_PLUGINS(OUTDIR, ROOT) takes the sources from the tree ROOT
%   (the folder that holds kernel/, host/ and plugins/).
%
%   Plug-ins already loaded are released before they are rebuilt, and the host's
%   function cache is refreshed afterwards, so a script can call the new
%   plug-ins right after ADDPATH(OUTDIR), without a restart.
%
%   The compiler is told not to fuse multiplies and adds (-ffp-contract=off with
%   GCC and Clang, /fp:strict with MSVC), so that results are the same bit for
%   bit as in every other build.
%
%   Example
%     cd toolbox
%     build_plugins(fullfile(tempdir, 'bspline'))
%     addpath(fullfile(tempdir, 'bspline'))
%     curvepoint(2, [0 1 3; 0 2 0], [0 0 0 1 1 1], 0.5)
%
%   See also MEX, CURVEPOINT.

% SPDX-License-Identifier: BSD-3-Clause

function build_plugins(outdir, root)
  here = fileparts(mfilename('fullpath'));
  if nargin < 1 || isempty(outdir)
    outdir = here;
  end
  if nargin < 2 || isempty(root)
    root = fileparts(here);
  end
  if ~exist(fullfile(root, 'kernel'), 'dir') || ~exist(fullfile(root, 'plugins'), 'dir')
    error('build_plugins:sources', ['build_plugins: no sources under %s (expected ' ...
          'kernel/, host/ and plugins/ there); give the source tree as the second ' ...
          'argument: build_plugins(outdir, root)'], root);
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  shared = [cpp_files(fullfile(root, 'kernel')), cpp_files(fullfile(root, 'host'))];
  for name = plugin_names(root)
    % A loaded plug-in is released first: writing over a library the host still maps
    % would take the session down, and the next call then loads the new one.
    clear(name{1});
    sources = [cpp_files(fullfile(root, 'plugins', name{1})), shared];
    compile(name{1}, sources, root, outdir);
    help_file = fullfile(root, 'plugins', name{1}, [name{1} '.m']);
    if exist(help_file, 'file')
      copyfile(help_file, outdir);
    end
    fprintf('built %s\n', fullfile(outdir, [name{1} '.' mexext]));
  end
  rehash();
end

function compile(name, sources, root, outdir)
  if exist('OCTAVE_VERSION', 'builtin')
    % Octave's mex is mkoctfile --mex, which takes its compiler flags from CXXFLAGS.
    saved = getenv('CXXFLAGS');
    setenv('CXXFLAGS', '-O2 -std=c++17 -fno-fast-math -ffp-contract=off');
    cleanup = onCleanup(@() setenv('CXXFLAGS', saved));
    mex(['-I' root], '-o', fullfile(outdir, [name '.' mexext]), sources{:});
  elseif ispc
    mex('-R2017b', 'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:strict', ['-I' root], ...
        '-outdir', outdir, '-output', name, sources{:});
  else
    mex('-R2017b', 'CXXFLAGS=$CXXFLAGS -std=c++17 -fno-fast-math -ffp-contract=off', ...
        ['-I' root], '-outdir', outdir, '-output', name, sources{:});
  end
end

function names = plugin_names(root)
  entries = dir(fullfile(root, 'plugins'));
  entries = entries([entries.isdir] & ~strncmp({entries.name}, '.', 1));
  names = {entries.name};
end

function files = cpp_files(folder)
  entries = dir(fullfile(folder, '*.cpp'));
  files = cellfun(@(n) fullfile(folder, n), {entries.name}, 'UniformOutput', false);
end
