% Compile the B-spline curve plug-ins with the host's mex.
%
%   BUILD_PLUGINS compiles every plug-in of the source tree that holds this file
%   (curvepoint, curvediff, curverefine, curveraise) into the folder of this
%   file, and copies each plug-in's help file beside it. It runs in MATLAB and
%   in Octave.
%
%   BUILD_PLUGINS(OUTDIR) makes OUTDIR a whole toolbox folder instead: the
%   plug-ins and their help files, and from the tree's toolbox/ folder every
%   function (Contents, surfacepoint, curveparallel, curveslurm, curvecheck,
%   ...), its private/ helpers and the compiler flags (plugin_flags.mk), so
%   that ADDPATH(OUTDIR) alone makes them all callable in a new session, from
%   any folder. BUILD_PLUGINS(OUTDIR, ROOT) takes the sources from the tree ROOT
%   (the folder that holds kernel/, host/, plugins/ and toolbox/).
%
%   Plug-ins already loaded are released before they are rebuilt, and the host's
%   function cache is refreshed afterwards, so a script can call the new
%   plug-ins right after ADDPATH(OUTDIR), without a restart.
%
%   The flags follow the compiler that the host's mex is set up with (in MATLAB
%   mex.getCompilerConfigurations('C++', 'Selected'), in Octave mkoctfile's
%   CXX): C++17, and no fused multiplies and adds and no fast-math, in that
%   compiler's own syntax (PLUGIN_FLAGS), so that results are the same bit for
%   bit as in every other build. BUILD_PLUGINS prints the compiler and the flags
%   first, and at its end how to check the build: CURVECHECK runs the plug-ins
%   on their documented examples, and checks that every function is reachable.
%
%   Example
%     cd toolbox
%     build_plugins(fullfile(tempdir, 'bspline'))
%     addpath(fullfile(tempdir, 'bspline'))   % and savepath, to keep it
%     curvepoint(2, [0 1 3; 0 2 0], [0 0 0 1 1 1], 0.5)
%
%   See also MEX, PLUGIN_FLAGS, CURVECHECK, CURVEPOINT.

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
  [compiler, version] = selected_compiler();
  [variable, flags, family] = plugin_flags(compiler, version);
  fprintf('compiler: %s %s (%s): %s += %s\n', compiler, version, family, variable, flags);
  shared = [cpp_files(fullfile(root, 'kernel')), cpp_files(fullfile(root, 'host'))];
  for name = plugin_names(root)
    % A loaded plug-in is released first: writing over a library the host still maps
    % would take the session down, and the next call then loads the new one.
    clear(name{1});
    sources = [cpp_files(fullfile(root, 'plugins', name{1})), shared];
    compile(name{1}, sources, root, outdir, variable, flags);
    help_file = fullfile(root, 'plugins', name{1}, [name{1} '.m']);
    if exist(help_file, 'file')
      copyfile(help_file, outdir);
    end
    fprintf('built %s\n', fullfile(outdir, [name{1} '.' mexext]));
  end
  copy_toolbox(fullfile(root, 'toolbox'), outdir);
  rehash();
  fprintf(['check them: addpath(''%s''), then curvecheck (it prints a line per ' ...
           'check and returns the failures)\n'], outdir);
end

% The C++ compiler that the host's mex is set up with, by name and version.
function [compiler, version] = selected_compiler()
  if exist('OCTAVE_VERSION', 'builtin')
    compiler = strtrim(mkoctfile('-p', 'CXX'));
    [status, text] = system([compiler ' -dumpversion']);
    version = '';
    if status == 0
      version = strtrim(text);
    end
    return;
  end
  cc = mex.getCompilerConfigurations('C++', 'Selected');
  if isempty(cc)
    error('build_plugins:compiler', ['build_plugins: mex has no C++ compiler set ' ...
          'up: run mex -setup C++ and choose one']);
  end
  compiler = cc(1).Name;
  version = cc(1).Version;
end

% Octave's mex is mkoctfile --mex, which takes its compiler flags from the environment;
% MATLAB's mex takes them as NAME=$NAME FLAGS.
function compile(name, sources, root, outdir, variable, flags)
  if exist('OCTAVE_VERSION', 'builtin')
    saved = getenv(variable);
    setenv(variable, ['-O2 ' flags]);
    cleanup = onCleanup(@() setenv(variable, saved));
    mex(['-I' root], '-o', fullfile(outdir, [name '.' mexext]), sources{:});
  else
    mex('-R2017b', [variable '=$' variable ' ' flags], ['-I' root], ...
        '-outdir', outdir, '-output', name, sources{:});
  end
end

% The functions of toolbox/, its private helpers and the compiler flags, into outdir,
% unless outdir is that folder.
function copy_toolbox(toolbox, outdir)
  if ~exist(toolbox, 'dir') || strcmp(real_folder(toolbox), real_folder(outdir))
    return
  end
  functions = dir(fullfile(toolbox, '*.m'));
  for name = [{functions.name}, {'plugin_flags.mk'}]
    copyfile(fullfile(toolbox, name{1}), outdir);
  end
  helpers = dir(fullfile(toolbox, 'private', '*.m'));
  if ~exist(fullfile(outdir, 'private'), 'dir')
    mkdir(fullfile(outdir, 'private'));
  end
  for i = 1:numel(helpers)
    copyfile(fullfile(toolbox, 'private', helpers(i).name), fullfile(outdir, 'private'));
  end
  fprintf('copied %d functions, %d private helpers and the compiler flags of %s\n', ...
          numel(functions), numel(helpers), toolbox);
end

% The folder as the file system names it, links resolved.
function folder = real_folder(folder)
  here = cd(folder);
  folder = pwd;
  cd(here);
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
