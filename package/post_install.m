% Octave takes a compiled function's help text from the .m file of the same name in the
% same folder. pkg install puts the plug-ins in an architecture folder and the .m files
% in the package folder, where they would also shadow the plug-ins; so the help files
% move beside the plug-ins.

% SPDX-License-Identifier: BSD-3-Clause

function post_install(desc)
  plugins = dir(fullfile(desc.archprefix, '*', '*.mex'));
  for i = 1:numel(plugins)
    [~, name] = fileparts(plugins(i).name);
    help_file = fullfile(desc.dir, [name '.m']);
    if exist(help_file, 'file')
      movefile(help_file, plugins(i).folder);
    end
  end
end
