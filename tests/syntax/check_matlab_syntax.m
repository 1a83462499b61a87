% check_matlab_syntax ROOT
% Reads every .m file a user gets (toolbox/ and toolbox/private/, plugins/*/, package/)
% and the build's own MATLAB-runnable test scripts, and fails on syntax that Octave
% accepts and MATLAB rejects, outside comments and so outside the %! blocks of host
% tests. Each rule of the table below first shows itself firing on its example line, and
% clean lines fire none.
% Prints one line per violation and "syntax scanner: N passed, M failed".

% SPDX-License-Identifier: BSD-3-Clause

1;  % a script file with functions

% The code of one line: strings become '' or "", the comment after % or ... is dropped,
% and a # comment leaves a # behind.
function code = code_of (line)
  code = "";
  i = 1;
  n = numel (line);
  while (i <= n)
    c = line(i);
    if (c == "%" || (c == "." && i + 2 <= n && strcmp (line(i:i+2), "...")))
      return;
    elseif (c == "#")
      code = [code "#"];
      return;
    elseif (c == "'" && ! (i > 1 && any (line(i-1) == ["a":"z" "A":"Z" "0":"9" "_)]}.'"])))
      i = closing (line, i, "'");
      code = [code "''"];
    elseif (c == '"')
      i = closing (line, i, '"');
      code = [code '""'];
    else
      code(end+1) = c;
    endif
    i += 1;
  endwhile
  code = regexprep (code, '\.\([^()]*\)', ".field");  % s.(name) is a field, not a call
endfunction

% The position of the quote that closes the string opened at i (a doubled quote, or in
% double quotes a backslash, does not close it).
function i = closing (line, i, q)
  i += 1;
  while (i <= numel (line))
    if (q == '"' && line(i) == "\\")
      i += 2;
      continue;
    elseif (line(i) == q && i < numel (line) && line(i+1) == q)
      i += 2;
      continue;
    elseif (line(i) == q)
      return;
    endif
    i += 1;
  endwhile
endfunction

% What MATLAB rejects: the rule's name, its pattern on the code of a line, and an
% example line on which it fires. The last rule is no syntax but names functions
% MATLAB lacks: it holds outside a branch under if exist('OCTAVE_VERSION', 'builtin').
rules = {
  "# comment", '#', "x = 1;  # the count"
  "double-quoted string", '"', 'fprintf ("%d\n", n);'
  "printf, puts, fputs, fdisp", '(?<![\w.])(printf|puts|fputs|fdisp)(?!\w)', "printf ('%d\n', n);"
  "Octave's block ends", '(?<!\w)(endfunction|endif|endfor|endwhile|endswitch|end_try_catch|end_unwind_protect|unwind_protect(_cleanup)?)(?!\w)', "endif"
  "end_try_catch", '(?<!\w)end_try_catch(?!\w)', "end_try_catch"
  "+=, -=, *=, /=, ^=", '[-+*/^]=', "passed += ok;"
  "! and !=", '!', "if (! ok && a != b)"
  "argv", '(?<!\w)argv(?!\w)', "args = argv ();"
  "++ and --", '\+\+|--', "i++;"
  "** power", '\*\*', "y = x ** 2;"
  "do ... until", '(?<!\w)(do|until)(?!\w)', "until (done)"
  "indexing a call's result", '[)\]][({]', "y = f (x)(2);"
  "Octave-only functions", '(?<![\w.])(print_usage|nthargout|make_absolute_filename|isargout|fflush|stdout|stderr)(?!\w)', "[~, b] = nthargout (2, @f);"
};
% Lines that fire no rule: quotes, transposes, comments and what both hosts share.
clean = {
  "x = a' * b'; % it's ""fine"" # here, and endif"
  "s = 'it''s a # and a ""quote"" and ! and printf';"
  "y = [a' b.' c{1}(2)];  %#ok<AGROW>"
  "if ~ok && x ~= y, z = -1; end"
  "fprintf('%d passed, %d failed\n', passed, failed);"
  "f = @(x) x.^2 - 1; v = x(end); t = s.rows;"
  "m = [1 2 ...  the rest # of this line is a comment"
};

passed = 0;
failed = 0;
for r = 1:rows (rules)
  fires = ! isempty (regexp (code_of (rules{r, 3}), rules{r, 2}, "once"));
  printf ("%-56s %s\n", ["rule fires on its example: " rules{r, 1}], {"FAILED", "ok"}{fires + 1});
  passed += fires;
  failed += ! fires;
endfor
for k = 1:numel (clean)
  hits = rules(cellfun (@(p) ! isempty (regexp (code_of (clean{k}), p, "once")), rules(:, 2)), 1);
  if (! isempty (hits))
    printf ("clean line fires %s: %s\n", strjoin (hits', ", "), clean{k});
  endif
  passed += isempty (hits);
  failed += ! isempty (hits);
endfor

root = argv (){1};
files = [dir(fullfile (root, "toolbox", "*.m")); dir(fullfile (root, "toolbox", "private", "*.m"));
         dir(fullfile (root, "plugins", "*", "*.m"));
         dir(fullfile (root, "package", "*.m")); dir(fullfile (root, "tests", "host", "test_build_script.m"));
         dir(fullfile (root, "tests", "host", "whole_folder_session.m"))];
for f = 1:numel (files)
  name = fullfile (files(f).folder, files(f).name);
  lines = strsplit (fileread (name), "\n");
  bad = 0;
  in_block = false;  % inside a %{ ... %} comment
  octave_indent = -1;  % the indentation of the if of an Octave-only branch, while in it
  for k = 1:numel (lines)
    t = strtrim (lines{k});
    if (strcmp (t, "%{"))
      in_block = true;
    elseif (strcmp (t, "%}"))
      in_block = false;
    endif
    if (in_block || isempty (t))
      continue;
    endif
    indent = numel (regexp (lines{k}, '^\s*', "match", "once"));
    if (octave_indent >= 0 && indent <= octave_indent)
      octave_indent = -1;  % its else or end
    endif
    if (octave_indent < 0 && ! isempty (regexp (t, "^if exist\\('OCTAVE_VERSION', 'builtin'\\)", "once")))
      octave_indent = indent;
    endif
    code = code_of (lines{k});
    for r = 1:rows (rules) - (octave_indent >= 0)
      if (! isempty (regexp (code, rules{r, 2}, "once")))
        printf ("%s:%d: %s: %s\n", strrep (name, [root "/"], ""), k, rules{r, 1}, t);
        bad += 1;
      endif
    endfor
  endfor
  passed += bad == 0;
  failed += bad > 0;
endfor
printf ("%d files read\n", numel (files));
printf ("syntax scanner: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
