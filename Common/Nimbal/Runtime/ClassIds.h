#pragma once
// Identifier texts of every class stored polymorphically and of every interface
// under which objects are created or looked up. They are written into stored
// data and compared as exact text (letter case included), so they never change.
//
// A class hands its identifier out through its static GetStaticClassId(), which
// returns the constant below; the factory registry and the polymorphic-member
// readers take it from there (see ObjectFactory.h).

namespace Nimbal {
namespace Runtime {
namespace ClassIds {

// Interfaces under which creatable classes are registered.
extern const char IFunction[];
extern const char IBinaryFunction[];
extern const char IConstant[];

// Creatable classes. Function templates are named by their library function;
// lookup-table functions by their interpolator.
extern const char CBinaryFunctionComposition[];
extern const char TBinaryFunctionAverage[];
extern const char TBinaryFunctionMax[];
extern const char TBinaryFunctionMin[];
extern const char TBinaryFunctionSum[];
extern const char TBinaryFunctionDifference[];
extern const char TBinaryFunctionProduct[];
extern const char TBinaryFunctionPower[];
extern const char TBinaryFunctionDivision[];
extern const char TBinaryFunctionModule[];
extern const char TBinaryFunctionDistance[];
extern const char TBinaryFunctionEquality[];
extern const char TBinaryFunctionNotEqual[];
extern const char TBinaryFunctionLowerThan[];
extern const char TBinaryFunctionLowerThanEqual[];
extern const char TBinaryFunctionGreaterThan[];
extern const char TBinaryFunctionGreaterThanEqual[];
extern const char TBinaryFunctionAnd[];
extern const char TBinaryFunctionOr[];
extern const char TBinaryFunctionX[];
extern const char TBinaryFunctionY[];
extern const char CBinaryFunctionProxy[];
extern const char CBinaryFunctionsCombination[];
extern const char CBiquadGain[];
extern const char CBiquadPhaseShift[];
extern const char CConstant[];
extern const char CConstantBinaryFunction[];
extern const char CConstantComposition[];
extern const char CConstantFunction[];
extern const char CConstantsCombination[];
extern const char CCrossoverSumResponse[];
extern const char CDataBuffer[];
extern const char CFilterCascadeGainResponse[];
extern const char TFunctionIdentity[];
extern const char TFunctionNegate[];
extern const char TFunctionSquare[];
extern const char TFunctionSquareRoot[];
extern const char TFunctionExp[];
extern const char TFunctionLog[];
extern const char TFunctionNormExp[];
extern const char TFunctionNormLog[];
extern const char TFunctionNormExp1[];
extern const char TFunctionNormLog1[];
extern const char TFunctionNormExp2[];
extern const char TFunctionNormLog2[];
extern const char TFunctionNormExp3[];
extern const char TFunctionNormLog3[];
extern const char TFunctionTodB[];
extern const char TFunctionFromdB[];
extern const char TFunctionNot[];
extern const char TFunctionCos[];
extern const char TFunctionSin[];
extern const char TFunctionTan[];
extern const char TFunctionCosh[];
extern const char TFunctionSinh[];
extern const char TFunctionTanh[];
extern const char TFunctionFloor[];
extern const char TFunctionCeil[];
extern const char TFunctionRound[];
extern const char TFunctionAbs[];
extern const char CFunctionProxy[];
extern const char CFunctionsCombination[];
extern const char CFunctionsComposition[];
extern const char TFunctionsOperationDifference[];
extern const char TFunctionsOperationProduct[];
extern const char TFunctionsOperationDivision[];
extern const char TFunctionsOperationSum[];
extern const char TLUTFunctionNearest[];
extern const char TLUTFunctionLinear[];
extern const char TLUTFunctionConstrainedSpline[];
extern const char TCircularLUTFunction[];
extern const char TDeprecatedCircularLUTFunction[];
extern const char CMIDICCSetting[];
extern const char CMonoQuadGain[];
extern const char CMonoQuadPhaseShift[];
extern const char CSweptCurvesFunction[];
extern const char CSweptValues[];
extern const char CTodBFunction[];

// Interfaces that name the members of dynamic objects; the capture objects are
// named by the kind of value they capture (param: float, curve: IFunction,
// surface: IBinaryFunction, string: text).
extern const char IRefreshTime[];
extern const char IConstAction[];
extern const char IConstParamInfo[];
extern const char TICaptureObjectParam[];
extern const char TICaptureObjectCurve[];
extern const char TICaptureObjectSurface[];
extern const char TICaptureObjectString[];
extern const char TIConstCaptureObjectParam[];
extern const char TIConstCaptureObjectCurve[];
extern const char TIConstCaptureObjectSurface[];
extern const char TIConstCaptureObjectString[];
extern const char IValueChangedEventProvider[];
extern const char IConstCollection[];
extern const char ICollection[];

// Classes with an identifier that are not created by identifier.
extern const char CDynamicObject[];
extern const char CAudioPluginDefaultSettings[];

}  // namespace ClassIds
}  // namespace Runtime
}  // namespace Nimbal
