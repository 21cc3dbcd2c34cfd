// Prefecture codes (JIS X 0401) that have a port list in the program's
// 場所 menu, with the region names the tide database uses for them.
// Code 80 (その他) holds stations outside the Japan area.
export const PREFECTURES = [
  [1, "北海道", "Hokkaido"],
  [2, "青森県", "Aomori"],
  [3, "岩手県", "Iwate"],
  [4, "宮城県", "Miyagi"],
  [5, "秋田県", "Akita"],
  [6, "山形県", "Yamagata"],
  [7, "福島県", "Fukushima"],
  [8, "茨城県", "Ibaraki"],
  [12, "千葉県", "Chiba"],
  [13, "東京都", "Tokyo"],
  [14, "神奈川県", "Kanagawa"],
  [15, "新潟県", "Niigata"],
  [16, "富山県", "Toyama"],
  [17, "石川県", "Ishikawa"],
  [18, "福井県", "Fukui"],
  [22, "静岡県", "Shizuoka"],
  [23, "愛知県", "Aichi"],
  [24, "三重県", "Mie"],
  [26, "京都府", "Kyoto"],
  [27, "大阪府", "Osaka"],
  [28, "兵庫県", "Hyogo"],
  [30, "和歌山県", "Wakayama"],
  [31, "鳥取県", "Tottori"],
  [32, "島根県", "Shimane"],
  [33, "岡山県", "Okayama"],
  [34, "広島県", "Hiroshima"],
  [35, "山口県", "Yamaguchi"],
  [36, "徳島県", "Tokushima"],
  [37, "香川県", "Kagawa"],
  [38, "愛媛県", "Ehime"],
  [39, "高知県", "Kochi"],
  [40, "福岡県", "Fukuoka"],
  [41, "佐賀県", "Saga"],
  [42, "長崎県", "Nagasaki"],
  [43, "熊本県", "Kumamoto"],
  [44, "大分県", "Oita"],
  [45, "宮崎県", "Miyazaki"],
  [46, "鹿児島県", "Kagoshima"],
  [47, "沖縄県", "Okinawa"],
  [80, "その他", null],
];

export const CODE_BY_REGION = new Map(
  PREFECTURES.filter(([, , region]) => region).map(([code, , region]) => [region, code]),
);
export const PREFECTURE_NAME = new Map(PREFECTURES.map(([code, name]) => [code, name]));

export function codeText(code) {
  return String(code).padStart(2, "0");
}
