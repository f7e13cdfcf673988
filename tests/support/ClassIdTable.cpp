/*
 * Holds the class identifiers as literal text in two tables, finds an identifier by class name,
 * and checks the object factory against the tables. The first table lists classes the factory may
 * be able to create, with the interface they are also registered under, if they have one; the
 * second lists identifiers that must not be registered as creatable. ExpectRegistryHolds takes the
 * names of the classes a test program is meant to contain, walks both tables and finally compares
 * the total number of keys, so that both a lacking and a surplus registration show up. The tables
 * are constant; the factory is the one piece of shared state.
 */
#include "support/ClassIdTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"

namespace NimbalTest {

using namespace Nimbal::Runtime;

namespace {

// The stored identifiers, as literal text: the constants must match them byte
// for byte.
const SClassIdEntry kCreatable[] = {
    {"Nimbal::Math::CBinaryFunctionComposition", "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}", ClassIds::CBinaryFunctionComposition, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Average>", "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}", ClassIds::TBinaryFunctionAverage, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Max>", "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}", ClassIds::TBinaryFunctionMax, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Min>", "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}", ClassIds::TBinaryFunctionMin, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Sum>", "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}", ClassIds::TBinaryFunctionSum, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Difference>", "{B32E9916-D75D-4a9f-B240-C07B49A87E16}", ClassIds::TBinaryFunctionDifference, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Product>", "{6CD1764A-CCA1-4872-B522-E5D286388A08}", ClassIds::TBinaryFunctionProduct, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Power>", "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}", ClassIds::TBinaryFunctionPower, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Division>", "{B5669294-5F80-4c67-B405-5D4B61363532}", ClassIds::TBinaryFunctionDivision, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Module>", "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}", ClassIds::TBinaryFunctionModule, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Distance>", "{9704DD1D-629D-45ea-AB62-D54657D47EC9}", ClassIds::TBinaryFunctionDistance, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Equality>", "{63B8D979-D152-438a-87B6-B48231AA2B6E}", ClassIds::TBinaryFunctionEquality, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::NotEqual>", "{BA4B3571-18B4-41af-90BE-C43889CFB186}", ClassIds::TBinaryFunctionNotEqual, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::LowerThan>", "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}", ClassIds::TBinaryFunctionLowerThan, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::LowerThanEqual>", "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}", ClassIds::TBinaryFunctionLowerThanEqual, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::GreaterThan>", "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}", ClassIds::TBinaryFunctionGreaterThan, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::GreaterThanEqual>", "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}", ClassIds::TBinaryFunctionGreaterThanEqual, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::And>", "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}", ClassIds::TBinaryFunctionAnd, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Or>", "{31547569-62DE-4f2d-817B-E272ACD7E188}", ClassIds::TBinaryFunctionOr, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::X>", "{665E9CCB-3130-40d1-A010-CF45501EF826}", ClassIds::TBinaryFunctionX, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::TBinaryFunction<&Nimbal::Math::FunctionsLibrary::Y>", "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}", ClassIds::TBinaryFunctionY, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::CBinaryFunctionProxy", "{3F409A8F-20F5-4531-80DA-99441215C125}", ClassIds::CBinaryFunctionProxy, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::CBinaryFunctionsCombination", "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}", ClassIds::CBinaryFunctionsCombination, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Audio::DSP::Algorithm::CBiquadGain", "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}", ClassIds::CBiquadGain, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Audio::DSP::Algorithm::CBiquadPhaseShift", "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}", ClassIds::CBiquadPhaseShift, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::CConstant", "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}", ClassIds::CConstant, "{EAD44198-7EE3-4880-BC12-476597EF40AA}"},
    {"Nimbal::Math::CConstantBinaryFunction", "{D21815E0-885C-4996-B493-90E08E953055}", ClassIds::CConstantBinaryFunction, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::CConstantComposition", "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}", ClassIds::CConstantComposition, "{EAD44198-7EE3-4880-BC12-476597EF40AA}"},
    {"Nimbal::Math::CConstantFunction", "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}", ClassIds::CConstantFunction, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::CConstantsCombination", "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}", ClassIds::CConstantsCombination, "{EAD44198-7EE3-4880-BC12-476597EF40AA}"},
    {"Nimbal::Audio::DSP::Algorithm::CCrossoverSumResponse", "{5E0B7C4A-93D1-4f2e-8A6B-C1D27F3E9A04}", ClassIds::CCrossoverSumResponse, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Serialization::CDataBuffer", "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}", ClassIds::CDataBuffer, nullptr},
    {"Nimbal::Audio::DSP::Algorithm::CFilterCascadeGainResponse", "{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}", ClassIds::CFilterCascadeGainResponse, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Identity>", "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}", ClassIds::TFunctionIdentity, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Negate>", "{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}", ClassIds::TFunctionNegate, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Square>", "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}", ClassIds::TFunctionSquare, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::SquareRoot>", "{9BA5267D-D300-4315-8C25-BDF46423F139}", ClassIds::TFunctionSquareRoot, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Exp>", "{40211AEA-B310-4254-BE94-B7E5B99CE707}", ClassIds::TFunctionExp, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Log>", "{7367BBAB-A156-48b9-A512-4F1912C56839}", ClassIds::TFunctionLog, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::NormExp>", "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}", ClassIds::TFunctionNormExp, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::NormLog>", "{94E073D9-BACD-49be-B08C-A70980F5E84E}", ClassIds::TFunctionNormLog, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::NormExp1>", "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}", ClassIds::TFunctionNormExp1, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::NormLog1>", "{10DF14BD-357A-4458-905B-369AD2FD8B21}", ClassIds::TFunctionNormLog1, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::NormExp2>", "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}", ClassIds::TFunctionNormExp2, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::NormLog2>", "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}", ClassIds::TFunctionNormLog2, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::NormExp3>", "{F9CA1474-22AE-400b-AFC8-D9A077738A81}", ClassIds::TFunctionNormExp3, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::NormLog3>", "{7F4CF089-3DF2-40e4-83F3-736603B40160}", ClassIds::TFunctionNormLog3, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::TodB>", "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}", ClassIds::TFunctionTodB, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::FromdB>", "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}", ClassIds::TFunctionFromdB, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Not>", "{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}", ClassIds::TFunctionNot, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Cos>", "{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}", ClassIds::TFunctionCos, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Sin>", "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}", ClassIds::TFunctionSin, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Tan>", "{4E0F4888-B561-4e5a-9563-315B667D1E18}", ClassIds::TFunctionTan, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Cosh>", "{83C7C189-D7BB-4b92-899F-892D82545E44}", ClassIds::TFunctionCosh, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Sinh>", "{07429AE8-D018-4df8-B2F3-C9534773818F}", ClassIds::TFunctionSinh, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Tanh>", "{37350F24-0D6A-43ac-BAF2-EC78838DA237}", ClassIds::TFunctionTanh, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Floor>", "{D40F8690-718C-4618-8C0F-0557C0DE4093}", ClassIds::TFunctionFloor, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Ceil>", "{BC7532AE-67AC-4498-9173-B49FBADBBCD8}", ClassIds::TFunctionCeil, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Round>", "{D5FB4F0A-614D-422e-877F-87FB9894ADCB}", ClassIds::TFunctionRound, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Abs>", "{7D162F87-5903-4052-9DE6-1A40211A5812}", ClassIds::TFunctionAbs, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::CFunctionProxy", "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}", ClassIds::CFunctionProxy, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::CFunctionsCombination", "{FA439331-DF20-4e00-8922-1FEEE83F9B39}", ClassIds::CFunctionsCombination, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::CFunctionsComposition", "{C6B18AB7-10C4-46c3-975E-91255060ECA9}", ClassIds::CFunctionsComposition, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Difference>", "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}", ClassIds::TFunctionsOperationDifference, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Product>", "{3D5E106B-C306-476c-8817-24E755168A5C}", ClassIds::TFunctionsOperationProduct, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Division>", "{41B8F3B2-540C-4c85-B874-FFA435C71129}", ClassIds::TFunctionsOperationDivision, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Sum>", "{B8280134-87FF-44ae-809E-1B645160B214}", ClassIds::TFunctionsOperationSum, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TLUTFunction<Nimbal::Core::TLookupTable<float, Nimbal::Core::TNearestInterpolator<float, float> > >", "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}", ClassIds::TLUTFunctionNearest, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TLUTFunction<Nimbal::Core::TLookupTable<float, Nimbal::Core::TLinearInterpolator<float, float> > >", "{1AB22102-22F5-45b9-BDAF-54B85C61968F}", ClassIds::TLUTFunctionLinear, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TLUTFunction<Nimbal::Core::TLookupTable<float, Nimbal::Core::TConstrainedSplineInterpolator<float, float> > >", "{CBE364D9-829B-4dd4-91B0-69DE39D28923}", ClassIds::TLUTFunctionConstrainedSpline, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TCircularLUTFunction<Nimbal::Core::TLookupTable<float, Nimbal::Core::TConstrainedSplineInterpolator<float, float> > >", "{AAC13163-0B6E-4a60-A1BE-257878A0B336}", ClassIds::TCircularLUTFunction, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::TDeprecatedCircularLUTFunction<Nimbal::Core::TLookupTable<float, Nimbal::Core::TConstrainedSplineInterpolator<float, float> > >", "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}", ClassIds::TDeprecatedCircularLUTFunction, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Audio::Plugin::CMIDICCSetting", "{F6541269-6409-4db8-B203-22D1BA7AD106}", ClassIds::CMIDICCSetting, nullptr},
    {"Nimbal::Audio::DSP::Algorithm::CMonoQuadGain", "{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}", ClassIds::CMonoQuadGain, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Audio::DSP::Algorithm::CMonoQuadPhaseShift", "{48B0C70A-D795-4688-B588-A030C7283963}", ClassIds::CMonoQuadPhaseShift, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Math::CSweptCurvesFunction", "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}", ClassIds::CSweptCurvesFunction, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"},
    {"Nimbal::Math::CSweptValues", "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}", ClassIds::CSweptValues, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
    {"Nimbal::Audio::DSP::Algorithm::CTodBFunction", "{999F366A-274C-4bd8-9E5A-B14A2865C500}", ClassIds::CTodBFunction, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"},
};

// Identifiers that are expected to have no creator of their own. The first three rows are the
// interfaces that the creatable table refers to in its last column: IFunction, IBinaryFunction and
// IConstant. The last column is null throughout here, because these rows are not looked up under a
// further interface. Moving a row from here to the creatable table reverses what
// ExpectRegistryHolds demands of it once a test names it as built.
const SClassIdEntry kOthers[] = {
    {"Nimbal::Math::IFunction", "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}", ClassIds::IFunction, nullptr},
    {"Nimbal::Math::IBinaryFunction", "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}", ClassIds::IBinaryFunction, nullptr},
    {"Nimbal::Math::IConstant", "{EAD44198-7EE3-4880-BC12-476597EF40AA}", ClassIds::IConstant, nullptr},
    {"Nimbal::Core::IRefreshTime", "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}", ClassIds::IRefreshTime, nullptr},
    {"Nimbal::DataModel::Objects::IConstAction", "{4C631B07-8FDD-4987-9124-736B79C0F3E0}", ClassIds::IConstAction, nullptr},
    {"Nimbal::DataModel::Objects::IConstParamInfo", "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}", ClassIds::IConstParamInfo, nullptr},
    {"Nimbal::DataModel::TICaptureObject<float, Nimbal::DataModel::Objects::IConstParamInfo>", "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}", ClassIds::TICaptureObjectParam, nullptr},
    {"Nimbal::DataModel::TICaptureObject<Nimbal::Math::IFunction const&, Nimbal::DataModel::Objects::IConstCurveInfo>", "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}", ClassIds::TICaptureObjectCurve, nullptr},
    {"Nimbal::DataModel::TICaptureObject<Nimbal::Math::IBinaryFunction const&, Nimbal::DataModel::Objects::IConstSurfaceInfo>", "{98B642F9-935C-4f63-94FD-66A23E6E11B2}", ClassIds::TICaptureObjectSurface, nullptr},
    {"Nimbal::DataModel::TICaptureObject<char const*, Nimbal::DataModel::Objects::IConstStringInfo>", "{1D41C51D-D802-4836-BFC9-14D33EDE6974}", ClassIds::TICaptureObjectString, nullptr},
    {"Nimbal::DataModel::TIConstCaptureObject<float, Nimbal::DataModel::Objects::IConstParamInfo>", "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}", ClassIds::TIConstCaptureObjectParam, nullptr},
    {"Nimbal::DataModel::TIConstCaptureObject<Nimbal::Math::IFunction const&, Nimbal::DataModel::Objects::IConstCurveInfo>", "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}", ClassIds::TIConstCaptureObjectCurve, nullptr},
    {"Nimbal::DataModel::TIConstCaptureObject<Nimbal::Math::IBinaryFunction const&, Nimbal::DataModel::Objects::IConstSurfaceInfo>", "{72BCFC64-1048-4321-BA13-3A56808BD2F3}", ClassIds::TIConstCaptureObjectSurface, nullptr},
    {"Nimbal::DataModel::TIConstCaptureObject<char const*, Nimbal::DataModel::Objects::IConstStringInfo>", "{30196F3F-B5D5-4571-930A-83D3F0E32D16}", ClassIds::TIConstCaptureObjectString, nullptr},
    {"Nimbal::Core::IValueChangedEventProvider", "{DC3A7CEB-F679-4717-9E05-43AA308C0208}", ClassIds::IValueChangedEventProvider, nullptr},
    {"Nimbal::DataModel::IConstCollection", "{678763D0-382C-4946-A1B9-5F13ACD72127}", ClassIds::IConstCollection, nullptr},
    {"Nimbal::DataModel::ICollection", "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}", ClassIds::ICollection, nullptr},
    {"Nimbal::Runtime::CDynamicObject", "{333790A5-1B99-4191-9302-B44A3503D4E4}", ClassIds::CDynamicObject, nullptr},
    {"Nimbal::Audio::Plugin::CAudioPluginDefaultSettings", "{E3E4C470-BBE8-4383-BC84-49C4C2313F9E}", ClassIds::CAudioPluginDefaultSettings, nullptr},
};

}  // namespace

// Gives the table's address and writes its length through count, which must not be null because it
// is written unconditionally. The length is the size of the array divided by the size of one row,
// so a row added to the initialiser is counted without further change.
const SClassIdEntry* GetCreatableClassTable(int* count) {
  *count = static_cast<int>(sizeof(kCreatable) / sizeof(kCreatable[0]));
  // The array has static storage, so the pointer stays valid for the life of the program and the
  // caller must not free it.
  return kCreatable;
}

// Has the same signature as GetCreatableClassTable on purpose of use: StoredClassId puts the
// addresses of both functions into one list and calls them alike. The same rule holds for count,
// which must point at an int.
const SClassIdEntry* GetOtherIdentifierTable(int* count) {
  *count = static_cast<int>(sizeof(kOthers) / sizeof(kOthers[0]));
  // The division has to be done here, where kOthers is still an array; the caller receives a bare
  // pointer and knows the end of the table only from count.
  return kOthers;
}

// Finds the identifier text for a full class name by a linear search through both tables. For
// "Nimbal::Math::IConstant" it passes over the creatable rows without a match, then stops at the
// third row of the other table and returns the text that begins with "{EAD44198". The result
// points at a string literal, so it needs no release. className must not be null, since it goes
// straight to strcmp.
const char* StoredClassId(const char* className) {
  // The creatable table is searched first, so its row would win if a name stood in both. The list
  // works with auto because the two functions have exactly the same type; a table function with
  // another signature could not simply be added.
  for (auto table : {&GetCreatableClassTable, &GetOtherIdentifierTable}) {
    int count = 0;
    // count is set anew for the table at hand, which keeps the inner loop within that table
    // although the two differ in length.
    const SClassIdEntry* entries = table(&count);
    for (int i = 0; i < count; ++i) {
      // The comparison is exact, including case, namespaces and the blanks inside template names:
      // a lookup table function is spelled with "> >" at its end, and "Nimbal::Math::CConstant"
      // does not match "Nimbal::Math::CConstantFunction". The text is returned as stored, with its
      // mixed case, such as the lower-case "421c" in the identifier of IFunction, so a byte
      // comparison by the caller stays meaningful.
      if (std::strcmp(entries[i].className, className) == 0) return entries[i].text;
    }
  }
  // Reached when neither table has the name. The result is still a valid pointer, so a caller
  // cannot recognise an unknown name by testing for null.
  return "";
}

// Checks that the factory holds exactly the listed classes out of the creatable table, none of the
// other identifiers, and otherKeys further keys. Names are full class names as written in the
// table. For example, with CConstant and CDataBuffer listed and otherKeys 4, CConstant accounts
// for two keys and CDataBuffer for one, so the factory has to report 2 + 1 + 4 = 7. The checks are
// EXPECT macros, so a mismatch is recorded and the walk goes on, and one run shows the other
// mismatches too.
void ExpectRegistryHolds(std::initializer_list<const char*> builtClasses, int otherKeys) {
  // A working set of names still to be found. Rows strike out their name as they are met, so what
  // is left at the end did not occur in the creatable table. A name listed twice by the caller
  // collapses into one element and is counted once.
  std::set<std::string> built;
  for (const char* name : builtClasses) built.insert(name);
  // The factory is a single shared instance, so the outcome depends on what has been registered in
  // this process by the time of the call, including anything an earlier test added and left there.
  CObjectsFactory& registry = CObjectsFactory::GetInstance();
  int count = 0;
  const SClassIdEntry* creatable = GetCreatableClassTable(&count);
  // Sums the keys that the listed classes should contribute; keys from elsewhere come in through
  // otherKeys at the end.
  int expectedKeys = 0;
  for (int i = 0; i < count; ++i) {
    const SClassIdEntry& entry = creatable[i];
    // erase returns the number of elements removed, 1 or 0, so this one call both answers whether
    // the class is listed and strikes it out. It relies on class names being unique in the table:
    // a second row with the same name would find it already gone and be treated as not built.
    bool isBuilt = built.erase(entry.className) > 0;
    // Works in both directions: a listed class must be registered under its own identifier, and an
    // unlisted one must not be. A creatable class that newly gets into the test program therefore
    // fails here until its name is added to the list.
    EXPECT_EQ(isBuilt, registry.IsRegistered(entry.text, entry.text)) << entry.className;
    // CDataBuffer and CMIDICCSetting have no interface in the table, so for them the check under
    // their own identifier is the whole check.
    if (entry.interfaceId) {
      // The second key pairs the same class with its interface, for instance CConstant with the
      // identifier of IConstant. Checking it separately catches a class that was registered as
      // itself but not as the interface through which it is asked for, or the reverse.
      EXPECT_EQ(isBuilt, registry.IsRegistered(entry.text, entry.interfaceId)) << entry.className;
    }
    // Must follow the same rule as the two checks above: one key for the class itself and one more
    // if it has an interface. If a row could be registered under a second interface, this sum
    // would have to change with it, or the final count would no longer agree.
    if (isBuilt) expectedKeys += entry.interfaceId ? 2 : 1;
  }
  // Catches a misspelled name, which would otherwise just be missing from the expected keys. It
  // also catches a name from the other table, such as "Nimbal::Math::IFunction", because only
  // creatable rows strike names out. The message shows one leftover name, the first in the set's
  // sorted order, even when several remain.
  EXPECT_TRUE(built.empty()) << "not in the table: " << (built.empty() ? "" : *built.begin());
  // count is reused and now holds the length of the second table, so this call has to come after
  // the creatable rows have been walked.
  const SClassIdEntry* others = GetOtherIdentifierTable(&count);
  for (int i = 0; i < count; ++i) {
    // These identifiers may serve as the interface half of a key, as IFunction does for many
    // classes, but must not stand for a creatable object themselves. Hence the same text is passed
    // for both halves.
    EXPECT_FALSE(registry.IsRegistered(others[i].text, others[i].text)) << others[i].className;
  }
  // Closes the gap the loops leave: they ask about known identifiers and cannot notice a key that
  // appears in neither table. Such keys, for example from classes a test registers itself, have to
  // be announced through otherKeys, or the totals differ. The count alone would not be enough
  // either, since one lacking and one surplus key cancel out; the row checks above tell those
  // apart for the classes in the tables.
  EXPECT_EQ(expectedKeys + otherKeys, registry.GetCount());
}

}  // namespace NimbalTest
