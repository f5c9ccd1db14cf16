					if($j('textarea#{{FIELD}}').length) new nicEditor({ fullPanel : true }).panelInstance('{{FIELD}}');
