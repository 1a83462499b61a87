% outcomes = calls_at_once(toolbox, folder, count, work): starts count octave-cli
% processes (tests/slurm/one_call.m), each a curveslurm call of its own curve into
% folder, lets them go at once and waits for them (at most 120 s). outcomes(i) has the
% fields identifier, message and right of call i. work is a folder for their files.

% SPDX-License-Identifier: BSD-3-Clause

function outcomes = calls_at_once(toolbox, folder, count, work)
  script = fullfile (fileparts (mfilename ("fullpath")), "one_call.m");
  go = fullfile (work, "go");
  out = arrayfun (@(i) fullfile (work, sprintf ("call_%d.mat", i)), 1:count, ...
                  "UniformOutput", false);
  for i = 1:count
    command = sprintf ("octave-cli --norc --no-history --quiet %s >%s 2>&1 &", ...
                       strjoin (cellfun (@quote, {script, toolbox, folder, ...
                                                  sprintf("%d", i), go, out{i}}, ...
                                         "UniformOutput", false), " "), ...
                       quote ([out{i} ".log"]));
    system (command);
  endfor
  pause (1);  % each has started and waits for go
  fclose (fopen (go, "w"));
  for wait = 1:1200
    if (all (cellfun (@(file) exist (file, "file"), out)))
      break;
    endif
    pause (0.1);
  endfor
  outcomes = cellfun (@load, out, "UniformOutput", false);
  outcomes = [outcomes{:}];
  unlink (go);
  cellfun (@unlink, out);
  cellfun (@(file) unlink ([file ".log"]), out);
end

function text = quote(text)
  text = ["'" strrep(text, "'", "'\\''") "'"];
end
