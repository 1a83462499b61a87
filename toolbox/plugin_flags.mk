# The compiler flags that keep the plug-ins' results bit for bit those of their stated
# operation order: C++17, no fast-math, and no contraction of a multiply and an add into
# a fused multiply-add. One line per compiler syntax, SYNTAX_VARIABLE = FLAGS, VARIABLE
# the build variable of the host's mex that takes them:
#   GNU   GCC, Clang (Xcode's too) and MinGW-w64;
#   MSVC  Microsoft Visual C++.
# This file is their one source: CMakeLists.txt, build_plugins (through plugin_flags, in
# MATLAB and in Octave) and the Octave package's Makefile, which includes it, read it
# here. -fno-fast-math comes before -ffp-contract=off, since of two flags the last wins;
# /fp:strict keeps MSVC from contracting, which /fp:precise may before Visual Studio 2022.
GNU_CXXFLAGS = -std=c++17 -fno-fast-math -ffp-contract=off
MSVC_COMPFLAGS = /std:c++17 /fp:strict
