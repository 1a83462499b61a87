% check_flags ROOT BUILD [MAKEFILE]
% The compiler flags that keep the documented bits have one source, toolbox/plugin_flags.mk
% of the tree ROOT, and every build takes them from there:
%  - the source has a line for GCC's and Clang's syntax and one for MSVC's, whose flags
%    forbid contraction and fast-math in an order where that holds (of two, the last wins);
%  - no reader names a floating-point flag of its own (outside comments): CMakeLists.txt,
%    toolbox/plugin_flags.m and build_plugins.m, the package's Makefile;
%  - CMake: every product source of the build BUILD (its compile_commands.json) is compiled
%    with the source's floating-point flags and no other;
%  - the package: its tarball carries the source beside src/Makefile, and make there
%    compiles each plug-in with them;
%  - build_plugins: Octave's mex gets them (a stand-in mex records its environment), and
%    the folder it writes carries the source, which plugin_flags reads there; plugin_flags
%    gives each compiler family its line;
%  - plugin_flags' help states the lines as they are.
% MAKEFILE, when given, stands in for package/Makefile.src (a planted fault).
% Prints one line per check and "flags: N passed, M failed".

% SPDX-License-Identifier: BSD-3-Clause

1;  % a script file with functions

% Adds the check NAME, passed when OK, to the global table of results.
function check (name, ok)
  global results
  results(end+1, :) = {name, ok};
endfunction

% The options of TEXT that decide whether a compiler may fuse or reorder floating-point
% operations, in order: -ffp-*, -Ofast, every -f...math... option, and MSVC's /fp:*.
function flags = fp_flags (text)
  words = regexp (text, '[^\s''"()]+', "match");
  keep = ! cellfun (@isempty, regexp (words, '^(-ffp-|-Ofast|-f\S*math|/fp:)', "once"));
  flags = words(keep);
endfunction

% The lines SYNTAX_VARIABLE = FLAGS of the source, as a struct of FLAGS by SYNTAX_VARIABLE.
function rows = source_rows (file)
  rows = struct ();
  for t = regexp (fileread (file), '^(\w+)\s*=\s*([^\n]*\S)', "tokens", "lineanchors")
    rows.(t{1}{1}) = t{1}{2};
  endfor
endfunction

% The lines of FILE that name a floating-point flag outside a comment (# or % lines, and
% what follows a # in make's and CMake's syntax), as "file:line: text".
function found = own_flags (file, shown)
  found = {};
  lines = strsplit (fileread (file), "\n");
  for k = 1:numel (lines)
    code = strtrim (lines{k});
    if (isempty (code) || any (code(1) == "#%"))
      continue;
    endif
    if (! strcmp (file(end-1:end), ".m"))
      code = regexprep (code, '#.*$', "");
    endif
    if (! isempty (fp_flags (code)))
      found{end+1} = sprintf ("%s:%d: %s", shown, k, code);
    endif
  endfor
endfunction

args = argv ();
root = args{1};
build = make_absolute_filename (args{2});
makefile = fullfile (root, "package", "Makefile.src");
if (numel (args) >= 3)
  makefile = make_absolute_filename (args{3});
endif
source = fullfile (root, "toolbox", "plugin_flags.mk");
table = source_rows (source);
gnu = fp_flags (table.GNU_CXXFLAGS);
global results
results = {};

check ("the source: GCC's and Clang's line, no fast-math, then no contraction", ...
                     isequal (gnu, {"-fno-fast-math", "-ffp-contract=off"}));
check ("the source: MSVC's line, strict floating point", ...
                     isequal (fp_flags (table.MSVC_COMPFLAGS), {"/fp:strict"}));

readers = {"CMakeLists.txt", "toolbox/plugin_flags.m", "toolbox/build_plugins.m"};
found = {};
for r = readers
  found = [found, own_flags(fullfile (root, r{1}), r{1})];
endfor
found = [found, own_flags(makefile, "package/Makefile.src")];
for f = found
  printf ("  a floating-point flag of its own: %s\n", f{1});
endfor
check ("no reader names a floating-point flag of its own", isempty (found));

% CMake: what each product source is compiled with.
commands = jsondecode (fileread (fullfile (build, "compile_commands.json")));
product = commands(! cellfun (@isempty, regexp ({commands.file}, '/(kernel|host|plugins)/[^/]+\.cpp$', "once")));
wrong = product(! cellfun (@(c) isequal (fp_flags (c), gnu), {product.command}));
[~, first] = unique ({wrong.file});
for w = wrong(sort (first))'
  printf ("  CMake compiles %s with other flags: %s\n", w.file, strjoin (fp_flags (w.command), " "));
endfor
check (sprintf("CMake: the %d product sources with the source's flags", numel (product)), ...
                     numel (product) >= 4 && isempty (wrong));

% The package: its build step as make runs it, from the tarball.
stage = tempname ();
mkdir (stage);
[status, tarball] = system (sprintf ("bash %s %s", fullfile (root, "package", "make_package.sh"), stage));
system (sprintf ("tar -xzf %s -C %s", strtrim (tarball), stage));
src = glob (fullfile (stage, "*", "src")){1};
carried = exist (fullfile (src, "plugin_flags.mk"), "file") ...
          && strcmp (fileread (fullfile (src, "plugin_flags.mk")), fileread (source));
check ("the package carries the source beside its Makefile", carried);
copyfile (makefile, fullfile (src, "Makefile"));
[status, text] = system (sprintf ("make -n -C %s MKOCTFILE=mkoctfile 2>&1", src));
compiles = regexp (text, '^.*--mex.*$', "match", "lineanchors", "dotexceptnewline");
check ("the package: make compiles each plug-in with the source's flags", ...
                     status == 0 && numel (compiles) == 4 ...
                     && all (cellfun (@(c) isequal (fp_flags (c), gnu), compiles)));
if (! results{end, 2})
  printf ("  %s\n", strsplit (text, "\n"){:});
endif
confirm_recursive_rmdir (false);
rmdir (stage, "s");

% build_plugins in Octave: the flags its mex gets, and the folder it writes.
standin = tempname ();
outdir = tempname ();
mkdir (standin);
fid = fopen (fullfile (standin, "mex.m"), "w");
fputs (fid, "function mex (varargin)\n  global given\n  given{end+1} = getenv ('CXXFLAGS');\nend\n");
fclose (fid);
warning ("off", "Octave:shadowed-function");
addpath (standin);
addpath (fullfile (root, "toolbox"));
global given
given = {};
here = cd (fullfile (root, "toolbox"));
evalc ("build_plugins (outdir)");
cd (here);
rmpath (standin);
check ("build_plugins: Octave's mex gets the source's flags", ...
                     numel (given) == 4 && all (cellfun (@(f) isequal (fp_flags (f), gnu), given)));
carried = exist (fullfile (outdir, "plugin_flags.mk"), "file") ...
          && strcmp (fileread (fullfile (outdir, "plugin_flags.mk")), fileread (source));
check ("build_plugins: its folder carries the source", carried);
rmpath (fullfile (root, "toolbox"));
addpath (outdir);
families = {  # a compiler's name, the source's line for it
  "g++", "GNU_CXXFLAGS"; "clang++", "GNU_CXXFLAGS"; "Xcode Clang++", "GNU_CXXFLAGS"
  "MinGW64 Compiler (C++)", "GNU_CXXFLAGS"; "Microsoft Visual C++ 2022", "MSVC_COMPFLAGS"};
ok = strcmp (fileparts (which ("plugin_flags")), outdir);
for i = 1:rows (families)
  [name, flags] = plugin_flags (families{i, 1});
  line = strsplit (families{i, 2}, "_");
  ok = ok && strcmp (name, line{2}) && strcmp (flags, table.(families{i, 2}));
endfor
check ("plugin_flags in that folder: each family its line", ok);
help_text = regexprep (get_help_text ("plugin_flags"), '\s+', " ");
stated = all (cellfun (@(r) ! isempty (strfind (help_text, [strsplit(r, "_"){2} " " table.(r)])), ...
                       fieldnames (table)));
check ("plugin_flags' help states each line as it is", ...
                     stated && all (ismember (fp_flags (help_text), [gnu, {"/fp:strict", "/fp:precise"}])));
rmpath (outdir);
rmdir (outdir, "s");

status = {"FAILED", "ok"};
for i = 1:rows (results)
  printf ("%-68s %s\n", results{i, 1}, status{results{i, 2} + 1});
endfor
failed = sum (! [results{:, 2}]);
printf ("flags: %d passed, %d failed\n", rows (results) - failed, failed);
exit (failed > 0);
