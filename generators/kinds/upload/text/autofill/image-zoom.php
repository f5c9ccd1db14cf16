(strlen({{FILE}}) > 0 ? HtmlTemplate::render('<a href="<%%URL%%>" data-lightbox="{{TABLE}}_dv"><%%THUMB%%></a>', ['URL' => {{URL}}, 'THUMB' => SafeHtml::from({{THUMB}})]) : {{PLACEHOLDER}})
