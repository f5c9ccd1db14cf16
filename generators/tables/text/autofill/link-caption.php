HtmlTemplate::render('<a id="{{FIELD}}Link" href="<%%HREF%%>" target="_blank"><%%CAPTION%%></a>&nbsp;', ['HREF' => '{{HREF}}', 'CAPTION' => SafeHtml::from({{CAPTION}})])
