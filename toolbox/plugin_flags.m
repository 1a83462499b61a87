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
  gnu = '-std=c++17 -fno-fast-math -ffp-contract=off';
  msvc = '/std:c++17 /fp:strict';
  family = family_of(compiler);
  name = 'CXXFLAGS';
  flags = gnu;
  if strcmp(family, 'MSVC')
    name = 'COMPFLAGS';
    flags = msvc;
  elseif strcmp(family, 'unknown')
    warning('plugin_flags:unknown', ['plugin_flags: the compiler ''%s'' is none of ' ...
            'MSVC, MinGW-w64, GCC and Clang; it gets GCC''s flags (%s), and the ' ...
            'results may differ in their last bits from the documented ones'], ...
            compiler, gnu);
  end
  check_version(compiler, family, version);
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

%!shared gnu
%! gnu = "-std=c++17 -fno-fast-math -ffp-contract=off";

% The names MATLAB's mex.getCompilerConfigurations and Octave's mkoctfile give.
%!test check ("Microsoft Visual C++ 2019", "16.0", "COMPFLAGS", "/std:c++17 /fp:strict", "MSVC")
%!test check ("Microsoft Visual C++ 2022", "17.0", "COMPFLAGS", "/std:c++17 /fp:strict", "MSVC")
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
