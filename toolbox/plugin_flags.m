% Compiler flags that keep the plug-ins' documented bits.
%
%   [NAME, FLAGS] = PLUGIN_FLAGS(COMPILER, VERSION) gives the build variable
%   NAME of the host's mex command and the FLAGS to add to it for the C++
%   compiler COMPILER of version VERSION: C++17, no fused multiply-adds and no
%   fast-math, each in the compiler's own syntax. COMPILER is the name that
%   MATLAB's mex.getCompilerConfigurations('C++', 'Selected') or Octave's
%   mkoctfile('-p', 'CXX') gives; VERSION a text such as '16.0' or '8.1.0', or
%   empty.
%
%     Compiler                          NAME       FLAGS
%     MSVC (Microsoft Visual C++)       COMPFLAGS  /std:c++17 /fp:strict
%     MinGW-w64, GCC, Clang, Xcode      CXXFLAGS   -std=c++17 -fno-fast-math
%                                                  -ffp-contract=off
%
%   /fp:strict keeps MSVC from contracting (/fp:precise may, before Visual
%   Studio 2022); -ffp-contract=off does the same for GCC and Clang, whose
%   default differs by version and platform.
%
%   The flags are read from plugin_flags.mk beside this file, their one source,
%   which CMake and the Octave package's build read too; without it,
%   PLUGIN_FLAGS fails with plugin_flags:source.
%
%   [NAME, FLAGS, FAMILY] = PLUGIN_FLAGS(...) also gives the compiler's family:
%   'MSVC', 'MinGW-w64', 'GCC', 'Clang' or 'unknown'. An unknown compiler gets
%   the flags of GCC and the warning plugin_flags:unknown, since its results may
%   differ in their last bits from the documented ones. A compiler older than
%   the sources need (MSVC before 2019, GCC or MinGW-w64 before 8, Clang before
%   5) gets the warning plugin_flags:old.
%
%   Example
%     [name, flags] = plugin_flags('MinGW64 Compiler (C++)', '8.1.0')
%     % name = 'CXXFLAGS', flags = '-std=c++17 -fno-fast-math -ffp-contract=off'
%
%   See also BUILD_PLUGINS.

% SPDX-License-Identifier: BSD-3-Clause

function [name, flags, family] = plugin_flags(compiler, version)
  if nargin < 2
    version = '';
  end
  family = family_of(compiler);
  syntax = 'GNU';
  if strcmp(family, 'MSVC')
    syntax = 'MSVC';
  end
  [name, flags] = flags_of(syntax);
  if strcmp(family, 'unknown')
    warning('plugin_flags:unknown', ['plugin_flags: the compiler ''%s'' is none of ' ...
            'MSVC, MinGW-w64, GCC and Clang; it gets GCC''s flags (%s), and the ' ...
            'results may differ in their last bits from the documented ones'], ...
            compiler, flags);
  end
  check_version(compiler, family, version);
end

% The build variable and the flags of the line SYNTAX_VARIABLE = FLAGS of plugin_flags.mk.
function [variable, flags] = flags_of(syntax)
  file = fullfile(fileparts(mfilename('fullpath')), 'plugin_flags.mk');
  text = '';
  if exist(file, 'file')
    text = fileread(file);
  end
  row = regexp(text, ['^' syntax '_(\w+)[ \t]*=[ \t]*([^\r\n]*[^\s])'], 'tokens', 'once', ...
               'lineanchors');
  if isempty(row)
    error('plugin_flags:source', ['plugin_flags: no line %s_<variable> = <flags> in %s, ' ...
          'the compiler flags that come with plugin_flags.m'], syntax, file);
  end
  [variable, flags] = row{:};
end

function family = family_of(compiler)
  c = lower(compiler);
  if ~isempty(strfind(c, 'mingw'))
    family = 'MinGW-w64';
  elseif ~isempty(strfind(c, 'microsoft')) || ~isempty(strfind(c, 'visual')) ...
         || ~isempty(strfind(c, 'msvc'))
    family = 'MSVC';
  elseif ~isempty(strfind(c, 'clang')) || ~isempty(strfind(c, 'xcode'))
    family = 'Clang';
  elseif ~isempty(strfind(c, 'g++')) || ~isempty(strfind(c, 'gcc')) ...
         || ~isempty(strfind(c, 'gnu'))
    family = 'GCC';
  else
    family = 'unknown';
  end
end

% MSVC's version is that of its toolset: 16 is Visual Studio 2019.
function check_version(compiler, family, version)
  major = sscanf(version, '%d', 1);
  oldest = struct('MSVC', 16, 'MinGW_w64', 8, 'GCC', 8, 'Clang', 5, 'unknown', 0);
  least = oldest.(strrep(family, '-', '_'));
  if ~isempty(major) && major < least
    warning('plugin_flags:old', ['plugin_flags: %s %s is older than the sources ' ...
            'need (%s %d or later): the build may fail'], compiler, version, family, least);
  end
end

% Host tests: run by 'test plugin_flags' and by make test.

%!function check (compiler, version, name, flags, family)
%!  [n, f, k] = plugin_flags (compiler, version);
%!  assert ({n, f, k}, {name, flags, family});
%!endfunction

% The flags of one line of plugin_flags.mk beside the function, as its source holds them.
%!function flags = row (line)
%!  text = fileread (fullfile (fileparts (which ("plugin_flags")), "plugin_flags.mk"));
%!  flags = regexp (text, ['^' line ' = ([^\n]*\S)'], "tokens", "once", "lineanchors"){1};
%!endfunction

%!shared gnu, msvc
%! gnu = row ("GNU_CXXFLAGS");
%! msvc = row ("MSVC_COMPFLAGS");

% The names MATLAB's mex.getCompilerConfigurations and Octave's mkoctfile give.
%!test check ("Microsoft Visual C++ 2019", "16.0", "COMPFLAGS", msvc, "MSVC")
%!test check ("Microsoft Visual C++ 2022", "17.0", "COMPFLAGS", msvc, "MSVC")
%!test check ("MinGW64 Compiler (C++)", "8.1.0", "CXXFLAGS", gnu, "MinGW-w64")
%!test check ("x86_64-w64-mingw32-g++", "12", "CXXFLAGS", gnu, "MinGW-w64")
%!test check ("g++", "10.2.0", "CXXFLAGS", gnu, "GCC")
%!test check ("Xcode Clang++", "14.0.0", "CXXFLAGS", gnu, "Clang")
%!test check ("clang++", "14.0.6", "CXXFLAGS", gnu, "Clang")
%!test check ("g++", "", "CXXFLAGS", gnu, "GCC")

% An unknown compiler gets GCC's flags and a warning that says what it may cost.
%!warning <none of MSVC, MinGW-w64, GCC and Clang.*last bits> plugin_flags ("icpx", "2024.0");
%!warning id=plugin_flags:unknown plugin_flags ("c++", "");
%!test
%! state = warning ("off", "plugin_flags:unknown");
%! restore = onCleanup (@() warning (state));
%! check ("icpx", "2024.0", "CXXFLAGS", gnu, "unknown");

% Compilers older than the sources need are named.
%!warning <MinGW64 Compiler \(C\+\+\) 6.3.0 is older than the sources need \(MinGW-w64 8 or later\)> plugin_flags ("MinGW64 Compiler (C++)", "6.3.0");
%!warning id=plugin_flags:old plugin_flags ("Microsoft Visual C++ 2017", "15.0");
%!warning id=plugin_flags:old plugin_flags ("g++", "7.5.0");
%!warning <Clang\+\+ 4.0 is older than the sources need \(Clang 5 or later\)> plugin_flags ("Clang++", "4.0");

% The version may be left out; a compiler recent enough gets no warning.
%!test
%! lastwarn ("");
%! assert (nthargout (1:3, @plugin_flags, "g++"), {"CXXFLAGS", gnu, "GCC"});
%! check ("Microsoft Visual C++ 2019", "16.0", "COMPFLAGS", msvc, "MSVC");
%! check ("clang++", "5.0", "CXXFLAGS", gnu, "Clang");
%! assert (lastwarn (), "");

% Without its flags file beside it, plugin_flags says which file it needs.
%!test
%! folder = tempname ();
%! mkdir (folder);
%! copyfile (which ("plugin_flags"), folder);
%! addpath (folder);
%! err = struct ("identifier", "accepted", "message", "");
%! unwind_protect
%!   try
%!     plugin_flags ("g++");
%!   catch err
%!   end_try_catch
%! unwind_protect_cleanup
%!   rmpath (folder);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (folder, "s");
%! end_unwind_protect
%! assert (err.identifier, "plugin_flags:source");
%! assert (! isempty (strfind (err.message, fullfile (folder, "plugin_flags.mk"))));
