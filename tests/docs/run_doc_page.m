% run_doc_page ROOT BUILD WORK PAGE
% Runs every fenced code block of the Markdown file PAGE, in order, in this one Octave
% session, so that a block may use what an earlier block of the page defined:
%   ```octave  run; a comment line "% NAME = VALUE" checks isequal(NAME, VALUE), and a
%              comment line "% CONDITION is true" checks CONDITION, each where it stands
%              (a comment line ending in ... goes on on the next);
%   ```sh      checked by check_sh_block.sh in the folder this session started in (the
%              doc test's copy of the tree), never run as a whole;
%   ```matlab  MATLAB only: parsed, not run, and free of syntax MATLAB rejects;
%   any other language, none, or a code block indented instead of fenced: a failure.
% The blocks are written to WORK. Prints a line per block and "PAGE: N passed, M failed".
% Every variable of this script starts with doc__, so that the blocks keep their names.

% SPDX-License-Identifier: BSD-3-Clause

1;  % a script file with functions

% A check a block's comment states, run where the comment stands. Records a failure in
% the global doc__failures and prints what was found.
function __doc_value__ (line, name, expr)
  global doc__failures
  try
    ok = evalin ("base", sprintf ("isequal (%s, %s)", name, expr));
  catch err
    ok = false;
    printf ("  line %d: %s = %s: %s\n", line, name, expr, err.message);
    doc__failures(end+1) = line;
    return;
  end_try_catch
  if (! ok)
    printf ("  line %d: %s is not %s; it is:\n", line, name, expr);
    disp (evalin ("base", name));
    doc__failures(end+1) = line;
  endif
endfunction

function __doc_true__ (line, expr)
  global doc__failures
  try
    ok = evalin ("base", sprintf ("isequal (logical (%s), true)", expr));
  catch err
    ok = false;
    printf ("  line %d: %s: %s\n", line, expr, err.message);
  end_try_catch
  if (! ok)
    printf ("  line %d: not true: %s\n", line, expr);
    doc__failures(end+1) = line;
  endif
endfunction

% The blocks of a page: language, first line of code and the code lines. An unclosed fence
% and a code block made by indenting (Markdown's other kind, which carries no language)
% come back with the language "(none)".
function blocks = doc_blocks (text)
  lines = strsplit (text, "\n", "collapsedelimiters", false);
  blocks = struct ("lang", {}, "line", {}, "code", {});
  i = 1;
  previous = "";   % the last line outside a block, blank lines aside
  blank = false;
  while (i <= numel (lines))
    fence = regexp (lines{i}, '^```\s*(\S*)\s*$', "tokens", "once");
    if (! isempty (fence))
      first = i + 1;
      i += 1;
      while (i <= numel (lines) && isempty (regexp (lines{i}, '^```\s*$', "once")))
        i += 1;
      endwhile
      lang = fence{1};
      if (isempty (lang) || i > numel (lines))
        lang = "(none)";
      endif
      blocks(end+1) = struct ("lang", lang, "line", first, "code", {lines(first:i-1)});
      previous = "```";
      blank = false;
    elseif (blank && ! isempty (regexp (lines{i}, '^ {4,}\S', "once")) ...
            && isempty (regexp (previous, '^\s*(?:[-*+]|\d+\.)\s|^ {2,}\S', "once")))
      blocks(end+1) = struct ("lang", "(none)", "line", i, "code", {lines(i)});
    elseif (isempty (strtrim (lines{i})))
      blank = true;
    else
      previous = lines{i};
      blank = false;
    endif
    i += 1;
  endwhile
endfunction

% An Octave block as run: each checking comment becomes the call that checks it.
function code = checked_code (block)
  code = {"1;"};   % a script, also where the block defines a function first
  k = 0;
  while (k < numel (block.code))
    k += 1;
    line = block.code{k};
    at = block.line + k - 1;
    % A checking comment may go on over comment lines: each line but the last ends in ...
    while (! isempty (regexp (line, '^\s*%.*\.\.\.\s*$', "once")) && k < numel (block.code) ...
           && ! isempty (regexp (block.code{k+1}, '^\s*%', "once")))
      k += 1;
      line = [regexprep(line, '\.\.\.\s*$', "") regexprep(block.code{k}, '^\s*%', "")];
      code{end+1} = "";   % the line numbers of the code stay those of the block
    endwhile
    cond = regexp (line, '^\s*%\s*(?<expr>.+?)\s+is true\s*$', "names", "once");
    value = regexp (line, ['^\s*%\s*(?<name>[A-Za-z]\w*(?:\.\w+)*(?:\{[^}]*\}|\([^)]*\))?)' ...
                           '\s*=\s*(?<expr>.+?)\s*$'], "names", "once");
    quoted = @(s) strrep (s, "'", "''");
    if (! isempty (cond))
      line = sprintf ("__doc_true__ (%d, '%s');", at, quoted (cond.expr));
    elseif (! isempty (value))
      line = sprintf ("__doc_value__ (%d, '%s', '%s');", at, quoted (value.name), ...
                      quoted (value.expr));
    endif
    code{end+1} = line;
  endwhile
endfunction

% Syntax in a MATLAB block that MATLAB rejects and Octave takes, outside comments and
% strings: the rule's name and its pattern.
function problems = octave_only (lines)
  rules = {
    "# comment",             '#'
    "! for not",             '!'
    "increment operator",    '(\+\+|--|[-+*/^]=)'
    "Octave's end keywords", '\<(endif|endfor|endparfor|endwhile|endfunction|endswitch|end_try_catch|unwind_protect)\>'
    "printf or puts",        '\<(printf|puts|fputs)\s*\('
  };
  problems = {};
  for k = 1:numel (lines)
    code = regexprep (lines{k}, '(?<=^|[\s(,=\[{;])''[^'']*''|"[^"]*"', "''");   % strings go
    code = regexprep (code, '%.*$', "");                        % then comments
    for r = 1:rows (rules)
      if (! isempty (regexp (code, rules{r, 2}, "once")))
        problems{end+1} = sprintf ("line %d: %s: %s", k, rules{r, 1}, strtrim (lines{k}));
      endif
    endfor
  endfor
endfunction

doc__args = argv ();
[doc__root, doc__build, doc__work, doc__page] = doc__args{1:4};
doc__check_sh = fullfile (doc__root, "tests", "docs", "check_sh_block.sh");
doc__tree = pwd;
[~, doc__name, doc__ext] = fileparts (doc__page);
doc__name = [doc__name doc__ext];
addpath (fullfile (doc__build, "toolbox"));
warning ("off", "Octave:gnuplot-graphics");
graphics_toolkit ("gnuplot");
set (0, "defaultfigurevisible", "off");
global doc__failures
doc__failures = [];
doc__passed = 0;
doc__failed = 0;
doc__blocks = doc_blocks (fileread (doc__page));
for doc__i = 1:numel (doc__blocks)
  doc__block = doc__blocks(doc__i);
  doc__file = fullfile (doc__work, sprintf ("%s_%d.%s", doc__name, doc__block.line, ...
                                            regexprep (doc__block.lang, '\W', "_")));
  doc__where = sprintf ("%s:%d %s", doc__name, doc__block.line, doc__block.lang);
  doc__ok = true;
  switch (doc__block.lang)
    case "octave"
      doc__fid = fopen (doc__file, "w");
      fputs (doc__fid, strjoin (checked_code (doc__block), "\n"));
      fclose (doc__fid);
      doc__failures = [];
      try
        source (doc__file);
      catch doc__err
        printf ("  %s\n", doc__err.message);
        doc__ok = false;
      end_try_catch
      doc__ok = doc__ok && isempty (doc__failures);
      close all;
    case "sh"
      doc__fid = fopen (doc__file, "w");
      fputs (doc__fid, strjoin (doc__block.code, "\n"));
      fclose (doc__fid);
      [doc__status, doc__out] = system (sprintf ("cd '%s' && bash '%s' '%s' '%s' 2>&1", ...
                                                 doc__tree, doc__check_sh, doc__root, ...
                                                 doc__file));
      printf ("%s", doc__out);
      doc__ok = doc__status == 0;
    case "matlab"
      doc__fid = fopen (doc__file, "w");
      fputs (doc__fid, strjoin (doc__block.code, "\n"));
      fclose (doc__fid);
      try
        __parse_file__ (doc__file);
      catch doc__err
        printf ("  %s\n", doc__err.message);
        doc__ok = false;
      end_try_catch
      doc__problems = octave_only (doc__block.code);
      printf ("  %s\n", doc__problems{:});
      doc__ok = doc__ok && isempty (doc__problems);
    otherwise
      printf ("  no language this test knows (octave, sh, matlab): mark the fence\n");
      doc__ok = false;
  endswitch
  printf ("%-40s %s\n", doc__where, {"FAILED", "ok"}{doc__ok + 1});
  doc__passed += doc__ok;
  doc__failed += ! doc__ok;
endfor
if (exist ("parcellfun_set_nproc"))
  parcellfun_set_nproc (0);   % before exit: the package's exit handler reads freed memory
endif
printf ("%s: %d passed, %d failed\n", doc__name, doc__passed, doc__failed);
exit (doc__failed > 0);
