// SPDX-License-Identifier: BSD-3-Clause
// The stand-in host's declarations of the host services, written for this project.
//
// Plug-ins built for the stand-in include this file through host/host.h in place of a
// real host's mex.h; the services are defined by tests/standin/standin_host.cpp, which the
// loading test program provides.
#pragma once

#include <cstddef>

struct mxArray;
typedef std::size_t mwSize;
typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

extern "C" {
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

void mexErrMsgTxt(const char* message);
void mexErrMsgIdAndTxt(const char* id, const char* format, ...);
void mexWarnMsgIdAndTxt(const char* id, const char* format, ...);
double mxGetScalar(const mxArray* array);
double* mxGetPr(const mxArray* array);
std::size_t mxGetM(const mxArray* array);
std::size_t mxGetN(const mxArray* array);
mwSize mxGetNumberOfDimensions(const mxArray* array);
const mwSize* mxGetDimensions(const mxArray* array);
mxArray* mxCreateDoubleMatrix(mwSize rows, mwSize cols, mxComplexity complexity);
void* mxMalloc(std::size_t bytes);
void mxFree(void* block);

void mxDestroyArray(mxArray* array);
bool mxIsDouble(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);
const char* mxGetClassName(const mxArray* array);
}
